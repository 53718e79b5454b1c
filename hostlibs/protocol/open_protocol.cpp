#include "open_protocol.hpp"

#include "session_entries.hpp"
#include "util/ini_file.h"
#include "util/text_utils.h"

#include <algorithm>

namespace vokcomm {

namespace {

// Keys compare ignoring case; the spelling of the latest put wins.
template <typename Value>
void PutEntry(std::vector<std::pair<std::string, Value>>& entries, std::string_view key,
              Value value) {
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const auto& entry) {
        return partcalc::EqualsIgnoreCase(entry.first, key);
    });
    if (found != entries.end()) {
        *found = {std::string(key), std::move(value)};
    } else {
        entries.emplace_back(std::string(key), std::move(value));
    }
}

template <typename Value>
const Value* FindEntry(const std::vector<std::pair<std::string, Value>>& entries,
                       std::string_view key) {
    const auto found = std::find_if(entries.begin(), entries.end(), [&](const auto& entry) {
        return partcalc::EqualsIgnoreCase(entry.first, key);
    });
    return found == entries.end() ? nullptr : &found->second;
}

} // namespace

void OpenProtocol::putGlobal(std::string_view key, std::string_view value) {
    PutEntry(globals_, key, std::string(value));
}

void OpenProtocol::putParam(std::string_view key, std::string_view value, std::string_view unit) {
    PutEntry(params_, key, ParamText{std::string(value), std::string(unit)});
}

std::optional<std::string> OpenProtocol::global(std::string_view key) const {
    if (const auto* put = FindEntry(globals_, key)) {
        return *put;
    }
    const auto stored = partcalc::LoadIniDocument(file_);
    return stored ? ReadGlobal(*stored, key) : std::nullopt;
}

std::optional<ParamText> OpenProtocol::param(std::string_view key) const {
    if (const auto* put = FindEntry(params_, key)) {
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
    return partcalc::UpdateIniFile(file_, [this](partcalc::IniDocument& document) {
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
    });
}

} // namespace vokcomm
