/*
 * Keeps an ini file as its original lines, each with its own line end, so an unedited document
 * serializes back byte for byte. Parse splits the text into a preamble and sections. Reindex then
 * maps each upper-case section name to its first section, and each key to its first line within
 * that section. Duplicates stay in the text, but lookups find only the first. Set edits in place
 * or inserts and adjusts the indexes itself, while RemoveSection reindexes. Line numbers come from
 * the parsed text; added lines carry 0.
 */
#include "util/ini_document.h"

#include "util/ini_line.h"
#include "util/text_utils.h"

namespace partcalc {

std::size_t IniDocument::IgnoreCaseHash::operator()(std::string_view name) const {
    return HashIgnoreCase(name);
}

bool IniDocument::IgnoreCaseEqual::operator()(std::string_view a, std::string_view b) const {
    return EqualsIgnoreCase(a, b);
}

// keyUpper is the name used by the index; the value is parsed again from the text whenever it is
// read.
IniDocument::Line IniDocument::ParseLine(std::string_view text, std::string_view eol, int number) {
    Line line{std::string(text), std::string(eol), {}, false, number};
    if (const auto key = ParseIniKeyLine(text)) {
        line.isKey = true;
        line.keyUpper = UpperCase(key->name);
    }
    return line;
}

// The value follows the line's current text, so edits made by Set show; a non-key line gives an
// empty string.
std::string IniDocument::ValueOf(const Line& line) {
    const auto key = ParseIniKeyLine(line.text);
    return key ? std::string(key->value) : std::string();
}

IniDocument IniDocument::Parse(std::string_view text) {
    IniDocument document;
    // CR LF, LF and CR alone all end a line; new lines take the first ending.
    if (const auto first = text.find_first_of("\r\n"); first != std::string_view::npos) {
        // For "a\r\nb\nc" eol_ becomes "\r\n"; text without any line end leaves eol_ at its
        // default.
        document.eol_ = text.substr(first, text.substr(first, 2) == "\r\n" ? 2 : 1);
    }
    std::size_t start = 0;
    int number = 0;
    // Text ending in a line end adds no empty last line, because the loop stops once start reaches
    // the size.
    while (start < text.size()) {
        ++number;
        const auto end = text.find_first_of("\r\n", start);
        std::string_view raw;
        std::string_view eol;
        if (end == std::string_view::npos) {
            raw = text.substr(start);
            start = text.size();
        } else {
            raw = text.substr(start, end - start);
            // CR followed by LF is one ending; "\n\r" is two, with an empty line between them.
            eol = text.substr(end, text.substr(end, 2) == "\r\n" ? 2 : 1);
            start = end + eol.size();
        }
        // A repeated header starts a new Section; Reindex still points at the first one.
        if (const auto name = IniSectionName(raw)) {
            document.sections_.push_back(
                Section{UpperCase(*name),
                        Line{std::string(raw), std::string(eol), {}, false, number},
                        {},
                        {}});
        } else if (document.sections_.empty()) {
            // Lines before the first header are kept verbatim and never parsed as keys.
            document.preamble_.push_back(
                Line{std::string(raw), std::string(eol), {}, false, number});
        } else {
            document.sections_.back().lines.push_back(ParseLine(raw, eol, number));
        }
    }
    document.Reindex();
    return document;
}

void IniDocument::Reindex() {
    firstSection_.clear();
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        Section& section = sections_[s];
        // emplace never overwrites, so a repeated section or key keeps the index of its first
        // occurrence.
        firstSection_.emplace(section.nameUpper, s);
        section.firstKey.clear();
        for (std::size_t i = 0; i < section.lines.size(); ++i) {
            if (section.lines[i].isKey) {
                section.firstKey.emplace(section.lines[i].keyUpper, i);
            }
        }
    }
}

std::string IniDocument::Serialize() const {
    std::string out;
    const auto put = [&out](const Line& line) {
        out += line.text;
        out += line.eol;
    };
    for (const auto& line : preamble_) {
        put(line);
    }
    for (const auto& section : sections_) {
        put(section.header);
        for (const auto& line : section.lines) {
            put(line);
        }
    }
    return out;
}

IniDocument::Line& IniDocument::LastLine() {
    if (!sections_.empty()) {
        return sections_.back().lines.empty() ? sections_.back().header
                                              : sections_.back().lines.back();
    }
    // The caller must make sure some line exists; Set checks this before calling.
    return preamble_.back();
}

const IniDocument::Section* IniDocument::FindSection(std::string_view section) const {
    // The name is trimmed but not upper-cased: the map hashes and compares it ignoring case, so "
    // data " finds [DATA].
    const auto it = firstSection_.find(TrimIniBlanks(section));
    return it == firstSection_.end() ? nullptr : &sections_[it->second];
}

bool IniDocument::HasSection(std::string_view section) const {
    return FindSection(section) != nullptr;
}

std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const {
    const Section* found = FindSection(section);
    if (found == nullptr) {
        return std::nullopt;
    }
    const auto it = found->firstKey.find(TrimIniBlanks(key));
    if (it == found->firstKey.end()) {
        return std::nullopt;
    }
    return ValueOf(found->lines[it->second]);
}

std::vector<std::pair<std::string, std::string>>
IniDocument::Entries(std::string_view section) const {
    std::vector<std::pair<std::string, std::string>> entries;
    const Section* found = FindSection(section);
    if (found == nullptr) {
        return entries;
    }
    for (std::size_t i = 0; i < found->lines.size(); ++i) {
        const Line& line = found->lines[i];
        // Matching the indexed position keeps only each key's first line, in file order.
        if (line.isKey && found->firstKey.at(line.keyUpper) == i) {
            const std::string_view text = line.text;
            // The name is read from the text to keep its spelling: "  Temp = x" gives "Temp".
            entries.emplace_back(std::string(TrimIniBlanks(text.substr(0, text.find('=')))),
                                 ValueOf(line));
        }
    }
    return entries;
}

int IniDocument::SectionLine(std::string_view section) const {
    const Section* found = FindSection(section);
    // 0 means not found, since parsed lines are numbered from 1; added sections also report 0.
    return found == nullptr ? 0 : found->header.number;
}

int IniDocument::KeyLine(std::string_view section, std::string_view key) const {
    const Section* found = FindSection(section);
    if (found == nullptr) {
        return 0;
    }
    const auto it = found->firstKey.find(TrimIniBlanks(key));
    return it == found->firstKey.end() ? 0 : found->lines[it->second].number;
}

std::vector<IniDocument::SectionAt> IniDocument::Layout() const {
    std::vector<SectionAt> layout;
    layout.reserve(sections_.size());
    for (std::size_t s = 0; s < sections_.size(); ++s) {
        const Section& section = sections_[s];
        const std::string_view header = section.header.text;
        // The flag marks a section that is not the first of its name; each key below is flagged
        // the same way.
        SectionAt at{std::string(*IniSectionName(header)),
                     section.header.number,
                     firstSection_.at(section.nameUpper) != s,
                     {}};
        for (std::size_t i = 0; i < section.lines.size(); ++i) {
            const Line& line = section.lines[i];
            if (line.isKey) {
                const std::string_view text = line.text;
                at.keys.push_back(KeyAt{std::string(ParseIniKeyLine(text)->name), ValueOf(line),
                                        line.number, section.firstKey.at(line.keyUpper) != i});
            }
        }
        layout.push_back(std::move(at));
    }
    return layout;
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value,
                      KeySpelling spelling) {
    const std::string sectionName(TrimIniBlanks(section));
    const std::string keyName(TrimIniBlanks(key));
    std::string text = keyName + "=" + std::string(value);
    const std::string keyUpper = UpperCase(keyName);
    if (const auto s = firstSection_.find(sectionName); s != firstSection_.end()) {
        Section& target = sections_[s->second];
        // Only the first occurrence is rewritten. With any spelling but Given, the stored name
        // before '=' is kept: a stored "temp" set as "TEMP" stays "temp=value".
        if (const auto k = target.firstKey.find(keyUpper); k != target.firstKey.end()) {
            Line& line = target.lines[k->second];
            if (spelling == KeySpelling::Given) {
                line.text = std::move(text);
                return;
            }
            const std::string_view stored = line.text;
            line.text = std::string(TrimIniBlanks(stored.substr(0, stored.find('=')))) + "=" +
                        std::string(value);
            return;
        }
        // After the last non-blank line, so blank lines before the next
        // section stay where they were.
        std::size_t at = target.lines.size();
        while (at > 0 && TrimIniBlanks(target.lines[at - 1].text).empty()) {
            --at;
        }
        // With no non-blank line left, the key goes right after the header. A line that ended the
        // file had no line end, so it gets eol_ before another follows.
        Line& before = at == 0 ? target.header : target.lines[at - 1];
        if (before.eol.empty()) {
            before.eol = eol_;
        }
        target.lines.insert(target.lines.begin() + static_cast<std::ptrdiff_t>(at),
                            Line{std::move(text), eol_, keyUpper, true, 0});
        // Indexes at or past the insertion point shift by one, so they keep naming the same lines.
        for (auto& [name, index] : target.firstKey) {
            if (index >= at) {
                ++index;
            }
        }
        target.firstKey.emplace(keyUpper, at);
        return;
    }
    // A new section goes at the end, set off by a blank line.
    if (!sections_.empty() || !preamble_.empty()) {
        // Only when the document already has a line; an empty document starts directly with the
        // header.
        Line& last = LastLine();
        if (last.eol.empty()) {
            last.eol = eol_;
        }
        // The blank line is added only after text, so repeated additions do not pile up blank
        // lines.
        if (!TrimIniBlanks(last.text).empty()) {
            (sections_.empty() ? preamble_ : sections_.back().lines)
                .push_back(Line{{}, eol_, {}, false, 0});
        }
    }
    Section added{
        UpperCase(sectionName), Line{"[" + sectionName + "]", eol_, {}, false, 0}, {}, {}};
    added.lines.push_back(Line{std::move(text), eol_, keyUpper, true, 0});
    added.firstKey.emplace(keyUpper, 0);
    // The new section's index is its position once push_back is done.
    firstSection_.emplace(added.nameUpper, sections_.size());
    sections_.push_back(std::move(added));
}

void IniDocument::RemoveSection(std::string_view section) {
    const std::string nameUpper = UpperCase(TrimIniBlanks(section));
    // Every section of that name goes, duplicates and their lines included. Reindex rebuilds the
    // positions that shifted.
    std::erase_if(sections_, [&](const Section& s) { return s.nameUpper == nameUpper; });
    Reindex();
}

} // namespace partcalc
