#pragma once

#include "support/temp_dir.h"

#include <filesystem>
#include <string>

namespace partcalc::testing {

// The host's ini file in a profile directory as the host writes it: the data
// directory and the temp directory, each left out when empty. Spelled out here
// rather than taken from util/host_ini_keys.h, so that a slip in the module's
// names fails the tests instead of agreeing with them.
inline std::string HostIniText(const std::filesystem::path& data,
                               const std::filesystem::path& temp = {}) {
    std::string text = "[DataBases]\n";
    if (!data.empty()) {
        text += "VokData=" + data.string() + "\n";
    }
    if (!temp.empty()) {
        text += "Temp=" + temp.string() + "\n";
    }
    return text;
}

inline void WriteHostIni(const std::filesystem::path& profile, const std::filesystem::path& data,
                         const std::filesystem::path& temp = {}) {
    WriteFile(profile / "Tessaron.INI", HostIniText(data, temp));
}

} // namespace partcalc::testing
