#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace partcalc {

// An ini file held as its lines, so that a write changes one line and keeps
// every other line (remarks, blank lines, duplicates) exactly as it was.
// Section and key names match ignoring ASCII case; the first matching section
// and the first matching key in it win.
class IniDocument {
public:
    static IniDocument Parse(std::string_view text);
    std::string Serialize() const;

    // The key's value: blanks around it trimmed, one pair of matching quotes
    // removed. Empty optional when the section or key does not exist.
    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    // Which spelling a replaced key keeps: the stored one, as the host's
    // profile functions do, or the one given (the protocol library's own
    // sections, whose latest put names the key).
    enum class KeySpelling { Stored, Given };
    // Replaces the key's value, or adds the key at the end of its section, or
    // the section at the end of the file.
    void Set(std::string_view section, std::string_view key, std::string_view value,
             KeySpelling spelling = KeySpelling::Stored);
    // Removes every section of that name with all its lines.
    void RemoveSection(std::string_view section);
    bool HasSection(std::string_view section) const;
    // The keys of the first matching section with their values, in file order
    // (the first of duplicate keys only).
    std::vector<std::pair<std::string, std::string>> Entries(std::string_view section) const;

    // Where a parsed file said what (1-based; 0: there is none, or it was added
    // since the parse). Only for reports to the file's author: the readers of
    // values never need it.
    int SectionLine(std::string_view section) const;
    int KeyLine(std::string_view section, std::string_view key) const;
    struct KeyAt {
        std::string name;  // as written, trimmed
        std::string value; // as Get gives it
        int line = 0;
        bool shadowed = false; // a key of that name stands earlier in the section
    };
    struct SectionAt {
        std::string name; // as written, trimmed
        int line = 0;
        bool shadowed = false; // a section of that name stands earlier
        std::vector<KeyAt> keys;
    };
    // Every section in file order, the ones never read included.
    std::vector<SectionAt> Layout() const;

private:
    struct Line {
        std::string text;
        std::string eol;      // the line's own ending, so mixed files stay as they were
        std::string keyUpper; // empty unless the line is a key line
        bool isKey = false;
        int number = 0; // in the parsed file; 0 for a line added since
    };
    // Names are stored upper-cased and found in any case without a copy.
    struct IgnoreCaseHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const;
    };
    struct IgnoreCaseEqual {
        using is_transparent = void;
        bool operator()(std::string_view a, std::string_view b) const;
    };
    using NameIndex = std::unordered_map<std::string, std::size_t, IgnoreCaseHash, IgnoreCaseEqual>;
    struct Section {
        std::string nameUpper;
        Line header; // the "[name]" line as written
        std::vector<Line> lines;
        NameIndex firstKey;
    };

    static Line ParseLine(std::string_view text, std::string_view eol, int number);
    Line& LastLine();
    static std::string ValueOf(const Line& line);
    void Reindex();
    const Section* FindSection(std::string_view section) const;

    std::vector<Line> preamble_; // lines before the first section
    std::vector<Section> sections_;
    NameIndex firstSection_;
    std::string eol_ = "\n";
};

} // namespace partcalc
