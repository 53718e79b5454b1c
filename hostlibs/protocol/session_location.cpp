#include "session_location.hpp"

#include "util/file_paths.h"
#include "util/host_ini_keys.h"
#include "util/ini_file.h"
#include "util/text_utils.h"
#include "util/user_directories.h"

namespace vokcomm {

std::string TempDirectory() {
    std::string temp = partcalc::ReadIniString(partcalc::kHostIni, partcalc::kDataBasesSection,
                                               partcalc::kTempDirectoryKey, "");
    if (temp.empty()) {
        temp = partcalc::SessionTempFallback();
    }
    if (!temp.empty() && temp.back() == '/') {
        temp.pop_back();
    }
    return temp;
}

std::optional<std::string> ProtocolKey(std::string_view name) {
    std::string key = partcalc::UpperCase(partcalc::Trim(name));
    if (key.empty() || partcalc::NameLeavesDirectory(key)) {
        return std::nullopt;
    }
    return key;
}

std::filesystem::path SessionFilePath(std::string_view tempDirectory, std::string_view key) {
    return partcalc::JoinPath(tempDirectory, std::string(key) + ".tmp");
}

} // namespace vokcomm
