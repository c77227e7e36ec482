#pragma once

// The kill tests' checks of the settings files, on Linux (SIGKILL) and under Windows
// (TerminateProcess): a save killed at any point leaves each file whole, old or new.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/settings/SaveKillFiles.h"
#include "tests/support/TestFiles.h"

namespace kgtest {

// Writes each file's new version, then its old one, and keeps the bytes of both; the old
// version stays on disk. Both versions must differ, or a kill could not be told from no kill.
inline ::testing::AssertionResult recordBothVersions(std::vector<SettingsFile>& files,
                                                     const TempFolder& folder) {
    for (SettingsFile& f : files) {
        if (!f.saveNew()) {
            return ::testing::AssertionFailure() << f.name << ": the new version was not saved";
        }
        f.newBytes = readFile(folder.file(f.name));
        if (!f.saveOld()) {
            return ::testing::AssertionFailure() << f.name << ": the old version was not saved";
        }
        f.oldBytes = readFile(folder.file(f.name));
        if (f.oldBytes.empty() || f.oldBytes == f.newBytes) {
            return ::testing::AssertionFailure()
                   << f.name << ": the two versions are empty or the same";
        }
    }
    return ::testing::AssertionSuccess();
}

// After a kill, every file holds one of its two versions whole. `midSave` tells whether a
// temporary file was left behind, that is whether the kill fell inside a save.
inline ::testing::AssertionResult eachFileIsOneVersion(const std::vector<SettingsFile>& files,
                                                       const TempFolder& folder, int round,
                                                       bool& midSave) {
    midSave = false;
    for (const SettingsFile& f : files) {
        const std::string bytes = readFile(folder.file(f.name));
        if (bytes != f.oldBytes && bytes != f.newBytes) {
            return ::testing::AssertionFailure()
                   << f.name << " after kill " << round << " holds " << bytes.size()
                   << " bytes that are neither version";
        }
        midSave = midSave || kgtest::exists(folder.file(f.name + ".tmp"));
    }
    return ::testing::AssertionSuccess();
}

}  // namespace kgtest
