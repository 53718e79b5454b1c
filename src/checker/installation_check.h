#pragma once

#include "checker/combination_check.h"
#include "checker/finding.h"

#include <filesystem>
#include <string>

namespace partcalc::checker {

struct CheckOptions {
    std::filesystem::path sheetList;
    // Empty: beside the sheet list, named like it with ".msg".
    std::filesystem::path messageFile;
    // Empty: libvokcbf.so beside the executable, then the default search path.
    std::filesystem::path dataLibrary;
    std::string standard;
    std::string language;
    CombinationLimits combinations;
};

// Checks an installation as the module reads it: the sheet list, Tessaron.INI's
// data directory (from the profile directory), every data file through the
// data library, every proof file and the message file.
Findings CheckInstallation(const CheckOptions& options);

} // namespace partcalc::checker
