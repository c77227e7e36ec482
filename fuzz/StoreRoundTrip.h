#pragma once

// What the macro and record targets check alike: a store that read an input saves what it
// holds, and a file it saved reads back to the same bytes.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "fuzz/TempFile.h"
#include "settings/MacroStep.h"

inline bool fuzzSameSteps(const std::vector<MacroStep>& a, const std::vector<MacroStep>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].code != b[i].code || a[i].state != b[i].state || a[i].delay != b[i].delay ||
            a[i].name != b[i].name) {
            return false;
        }
    }
    return true;
}

// A few inputs also go through the real file `name` (a flushed save costs milliseconds): the
// file holds the bytes `saved` that the store saved to memory, and reads back the same.
template <class Store>
void fuzzThroughRealFile(const std::uint8_t* data, std::size_t size, const char* name,
                         const std::string& saved) {
    if (!fuzzThroughFile(data, size)) {
        return;
    }
    const std::wstring& path = fuzzFreshTempFile(name);
    Store fileWriter;
    fileWriter.load(path);  // no file there: only the path is taken
    KG_FUZZ_CHECK(
        fileWriter.loadBuffer(std::string_view(reinterpret_cast<const char*>(data), size)));
    KG_FUZZ_CHECK(fileWriter.save());
    KG_FUZZ_CHECK(fuzzReadFile(path) == saved);
    Store fileReader;
    KG_FUZZ_CHECK(fileReader.load(path));
    KG_FUZZ_CHECK(fileReader.saveBuffer() == saved);
}
