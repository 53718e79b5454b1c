#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace partcalc::checker {

// Where the sections and keys of an ini file stand, by line number (1-based),
// read with the module's matching rules: names ignore ASCII case, the first
// section of a name and the first key of a name in it are the ones read.
class IniLines {
public:
    struct Key {
        std::string name;  // as written, trimmed
        std::string value; // as the module reads it before the 127-character cut
        int line = 0;
        bool shadowed = false; // a key of the same name stands earlier in the section
    };
    struct Section {
        std::string name; // as written, trimmed
        int line = 0;
        bool shadowed = false; // a section of the same name stands earlier
        std::vector<Key> keys;
    };

    static IniLines Parse(std::string_view text);
    // Empty optional when the file cannot be read.
    static std::optional<IniLines> Read(const std::filesystem::path& path);

    // The section the module reads under that name; null when there is none.
    const Section* Find(std::string_view section) const;
    // Line of the section the module reads; 0 when there is none.
    int SectionLine(std::string_view section) const;
    // Line of the key the module reads; 0 when there is none.
    int KeyLine(std::string_view section, std::string_view key) const;
    const std::vector<Section>& Sections() const { return sections_; }

private:
    std::vector<Section> sections_;
};

} // namespace partcalc::checker
