#include "open_protocol.hpp"

#include "session_entries.hpp"
#include "util/ini_file.h"

namespace vokcomm {

void OpenProtocol::putGlobal(std::string_view key, std::string_view value) {
    globals_.put(key, std::string(value));
}

void OpenProtocol::putParam(std::string_view key, std::string_view value, std::string_view unit) {
    params_.put(key, ParamText{std::string(value), std::string(unit)});
}

std::optional<std::string> OpenProtocol::global(std::string_view key) const {
    if (const auto* put = globals_.find(key)) {
        return *put;
    }
    const auto stored = partcalc::LoadIniDocument(file_);
    return stored ? ReadGlobal(*stored, key) : std::nullopt;
}

std::optional<ParamText> OpenProtocol::param(std::string_view key) const {
    if (const auto* put = params_.find(key)) {
        return *put;
    }
    const auto stored = partcalc::LoadIniDocument(file_);
    return stored ? ReadParam(*stored, key) : std::nullopt;
}

std::optional<std::string> OpenProtocol::dataFile() const {
    if (dataFile_) {
        return dataFile_;
    }
    const auto stored = partcalc::LoadIniDocument(file_);
    return stored ? ReadDataFile(*stored) : std::nullopt;
}

bool OpenProtocol::hasPuts() const {
    return !globals_.empty() || !params_.empty() || dataFile_ || returnCode_;
}

bool OpenProtocol::merge() const {
    if (!hasPuts()) {
        return true;
    }
    return static_cast<bool>(
        partcalc::UpdateIniFile(file_, [this](partcalc::IniDocument& document) {
            for (const auto& [key, value] : globals_) {
                WriteGlobal(document, key, value);
            }
            for (const auto& [key, text] : params_) {
                WriteParam(document, key, text);
            }
            if (dataFile_) {
                WriteDataFile(document, *dataFile_);
            }
            if (returnCode_) {
                WriteReturnCode(document, *returnCode_);
            }
        }));
}

} // namespace vokcomm
