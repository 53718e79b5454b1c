#include "checker/ini_lines.h"

#include "util/regular_file.h"
#include "util/text_lines.h"
#include "util/text_utils.h"

namespace partcalc::checker {

namespace {

// The blanks the ini document trims around names and values.
std::string_view TrimBlanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

std::string_view Unquoted(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

} // namespace

IniLines IniLines::Parse(std::string_view text) {
    IniLines lines;
    int number = 0;
    for (const std::string_view raw : SplitLines(text)) {
        ++number;
        const std::string_view trimmed = TrimBlanks(raw);
        if (!trimmed.empty() && trimmed.front() == '[') {
            std::string_view inner = trimmed.substr(1);
            if (const auto close = inner.find(']'); close != std::string_view::npos) {
                inner = inner.substr(0, close);
            }
            Section section{std::string(TrimBlanks(inner)), number, false, {}};
            section.shadowed = lines.Find(section.name) != nullptr;
            lines.sections_.push_back(std::move(section));
            continue;
        }
        const auto equals = trimmed.find('=');
        if (trimmed.empty() || equals == std::string_view::npos || lines.sections_.empty()) {
            continue;
        }
        Section& section = lines.sections_.back();
        Key key{std::string(TrimBlanks(trimmed.substr(0, equals))),
                std::string(Unquoted(TrimBlanks(trimmed.substr(equals + 1)))), number, false};
        for (const Key& earlier : section.keys) {
            if (EqualsIgnoreCase(earlier.name, key.name)) {
                key.shadowed = true;
                break;
            }
        }
        section.keys.push_back(std::move(key));
    }
    return lines;
}

std::optional<IniLines> IniLines::Read(const std::filesystem::path& path) {
    // Only a regular file, never waiting on a FIFO, as the module reads it.
    const auto text = ReadRegularFile(path, Links::Follow);
    if (!text) {
        return std::nullopt;
    }
    return Parse(*text);
}

const IniLines::Section* IniLines::Find(std::string_view section) const {
    for (const Section& s : sections_) {
        if (EqualsIgnoreCase(s.name, section)) {
            return &s;
        }
    }
    return nullptr;
}

int IniLines::SectionLine(std::string_view section) const {
    const Section* s = Find(section);
    return s == nullptr ? 0 : s->line;
}

int IniLines::KeyLine(std::string_view section, std::string_view key) const {
    if (const Section* s = Find(section)) {
        for (const Key& k : s->keys) {
            if (EqualsIgnoreCase(k.name, key)) {
                return k.line;
            }
        }
    }
    return 0;
}

} // namespace partcalc::checker
