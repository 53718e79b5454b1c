// The library's entries in a parsed session file: reading them back and
// writing them, in the sections of session_layout.hpp only.
#pragma once

#include "protocol_text.hpp"
#include "util/ini_document.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vokcomm {

struct StoredParam {
    std::string key;
    ParamText text;
};

std::optional<std::string> ReadGlobal(const partcalc::IniDocument& file, std::string_view key);
std::optional<ParamText> ReadParam(const partcalc::IniDocument& file, std::string_view key);
// Every data parameter in the order it was first stored.
std::vector<StoredParam> ReadParams(const partcalc::IniDocument& file);
std::optional<std::string> ReadDataFile(const partcalc::IniDocument& file);
std::optional<std::int32_t> ReadReturnCode(const partcalc::IniDocument& file);

void WriteGlobal(partcalc::IniDocument& file, std::string_view key, std::string_view value);
void WriteParam(partcalc::IniDocument& file, std::string_view key, const ParamText& text);
void WriteDataFile(partcalc::IniDocument& file, std::string_view name);
void WriteReturnCode(partcalc::IniDocument& file, std::int32_t code);

} // namespace vokcomm
