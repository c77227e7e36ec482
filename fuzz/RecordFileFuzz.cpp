// "record.xml" edited by hand or damaged: read without crashing; what the store then holds is
// saved and read back unchanged, and saves again to the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "fuzz/StoreRoundTrip.h"
#include "settings/RecordStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    RecordStore writer;
    if (!writer.loadBuffer(bytes)) {
        return 0;
    }
    for (const KeyRecord& r : writer.records()) {
        KG_FUZZ_CHECK(writer.findRecord(r.code) != nullptr);
    }
    const std::string saved = writer.saveBuffer();
    RecordStore reader;
    KG_FUZZ_CHECK(reader.loadBuffer(saved));
    fuzzThroughRealFile<RecordStore>(data, size, "record.xml", saved);
    KG_FUZZ_CHECK(reader.saveBuffer() == saved);
    KG_FUZZ_CHECK(reader.records().size() == writer.records().size());
    for (std::size_t i = 0; i < writer.records().size(); ++i) {
        const KeyRecord& a = reader.records()[i];
        const KeyRecord& b = writer.records()[i];
        KG_FUZZ_CHECK(a.code == b.code && a.type == b.type && a.repeat == b.repeat &&
                      a.mode == b.mode && a.name == b.name && a.group == b.group);
        KG_FUZZ_CHECK(fuzzSameSteps(a.steps, b.steps));
    }
    return 0;
}
