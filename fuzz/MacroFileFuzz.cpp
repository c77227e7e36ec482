// "macro.xml" edited by hand or damaged: read without crashing; what the store then holds is
// saved and read back unchanged (a file the program wrote itself always loads again, and saves
// to the same bytes).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/FuzzCheck.h"
#include "fuzz/StoreRoundTrip.h"
#include "settings/MacroStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    MacroStore writer;
    if (!writer.loadBuffer(bytes)) {
        return 0;
    }
    writer.groupAt(-1);
    const std::string saved = writer.saveBuffer();
    MacroStore reader;
    KG_FUZZ_CHECK(reader.loadBuffer(saved));
    fuzzThroughRealFile<MacroStore>(data, size, "macro.xml", saved);
    KG_FUZZ_CHECK(reader.saveBuffer() == saved);
    KG_FUZZ_CHECK(reader.groupCount() == writer.groupCount());
    for (std::size_t i = 0; i < writer.groups().size(); ++i) {
        KG_FUZZ_CHECK(reader.groups()[i].name == writer.groups()[i].name);
        KG_FUZZ_CHECK(fuzzSameSteps(reader.groups()[i].steps, writer.groups()[i].steps));
    }
    const MacroConfig& a = reader.config();
    const MacroConfig& b = writer.config();
    KG_FUZZ_CHECK(a.type == b.type && a.repeat == b.repeat && a.delay == b.delay &&
                  a.mode == b.mode && a.media == b.media && a.function == b.function &&
                  a.skcode == b.skcode && a.group == b.group && a.playmode == b.playmode);
    return 0;
}
