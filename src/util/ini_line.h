#pragma once

#include <optional>
#include <string_view>

namespace partcalc {

// How one line of an ini file reads. IniDocument reads by these rules, and so
// must anything that names the lines the module reads (the catalogue checker).

// The text without the blanks (spaces and tabs) around it.
std::string_view TrimIniBlanks(std::string_view text);

// The trimmed name of a "[name]" line, up to its first ']' or the line's end;
// empty optional for any other line.
std::optional<std::string_view> IniSectionName(std::string_view line);

struct IniKeyLine {
    std::string_view name;  // trimmed, as written
    std::string_view value; // trimmed, one pair of matching quotes removed
};
// A "name=value" line that is no section line; empty optional for any other.
std::optional<IniKeyLine> ParseIniKeyLine(std::string_view line);

} // namespace partcalc
