/*
 * Reads one ini line without copying: each function trims spaces and tabs and returns views into
 * the text it was given, so a result stays valid only as long as that text does.
 */
#include "util/ini_line.h"

namespace partcalc {

std::string_view TrimIniBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::optional<std::string_view> IniSectionName(std::string_view line) {
    const std::string_view trimmed = TrimIniBlanks(line);
    if (trimmed.empty() || trimmed.front() != '[') {
        return std::nullopt;
    }
    std::string_view inner = trimmed.substr(1);
    // Without a closing bracket the rest of the line is the name, and "[]" gives an empty name
    // rather than an empty optional.
    if (const auto close = inner.find(']'); close != std::string_view::npos) {
        inner = inner.substr(0, close);
    }
    return TrimIniBlanks(inner);
}

std::optional<IniKeyLine> ParseIniKeyLine(std::string_view line) {
    const std::string_view trimmed = TrimIniBlanks(line);
    const auto equals = trimmed.find('=');
    // A line starting with '[' is never a key, even with '=' in it. The name ends at the first
    // '=', so the value may hold more, and "=x" parses with an empty name.
    if (trimmed.empty() || trimmed.front() == '[' || equals == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view value = TrimIniBlanks(trimmed.substr(equals + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    return IniKeyLine{TrimIniBlanks(trimmed.substr(0, equals)), value};
}

} // namespace partcalc
