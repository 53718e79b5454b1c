#include "checker/ini_lines.h"

#include "util/ini_line.h"
#include "util/regular_file.h"
#include "util/text_lines.h"
#include "util/text_utils.h"

namespace partcalc::checker {

IniLines IniLines::Parse(std::string_view text) {
    IniLines lines;
    int number = 0;
    for (const std::string_view raw : SplitLines(text)) {
        ++number;
        if (const auto name = IniSectionName(raw)) {
            Section section{std::string(*name), number, false, {}};
            section.shadowed = lines.Find(section.name) != nullptr;
            lines.sections_.push_back(std::move(section));
            continue;
        }
        const auto keyLine = ParseIniKeyLine(raw);
        if (!keyLine || lines.sections_.empty()) {
            continue;
        }
        Section& section = lines.sections_.back();
        Key key{std::string(keyLine->name), std::string(keyLine->value), number, false};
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
