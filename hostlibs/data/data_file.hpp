// What a data file says, as read from its text: the part's texts, the
// variables in file order and the value tables.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vokcbf {

// A text given once per language; the tag "" is the untagged text, which
// belongs to the file's default language.
class LocalText {
public:
    // False when this tag is already set.
    bool add(std::string tag, std::string text);
    const std::string& select(std::string_view language, std::string_view defaultLanguage) const;
    bool empty() const { return texts_.empty(); }

private:
    const std::string* find(std::string_view tag) const;
    std::vector<std::pair<std::string, std::string>> texts_;
};

// The items of a list, kept end to end in one text: a catalogue holds
// thousands of short items, and one string per item would take several times
// the memory of the items themselves.
class TextList {
public:
    void reserve(std::size_t items, std::size_t characters) {
        ends_.reserve(items);
        text_.reserve(characters);
    }
    void push_back(std::string_view item) {
        text_.append(item);
        ends_.push_back(static_cast<std::uint32_t>(text_.size()));
    }
    std::size_t size() const { return ends_.size(); }
    bool empty() const { return ends_.empty(); }
    std::string_view operator[](std::size_t i) const {
        const std::uint32_t begin = i == 0 ? 0 : ends_[i - 1];
        return std::string_view(text_).substr(begin, ends_[i] - begin);
    }

private:
    std::string text_;
    std::vector<std::uint32_t> ends_; // the end of each item in text_
};

// A helper is computed like a computed variable, for formulas and lookups of
// the file only: the host never sees it.
enum class VarKind { Key, Calc, Helper };

struct Lookup {
    std::string table;
    std::string column;
};

struct Variable {
    VarKind kind = VarKind::Key;
    std::string name;
    int line = 0;
    std::string symbol; // empty: the name
    LocalText text;
    std::string unit = "ND";
    char format = 'n'; // n, b, s or z
    char type = 'N';   // N or L
    TextList list;
    std::string defaultValue;
    // Computed variables and helpers: exactly one of formula and lookup.
    std::string formula;
    Lookup lookup;
    int ruleLine = 0; // where the formula or lookup stands
    int digits = 15;

    bool isText() const { return kind == VarKind::Key && (format == 's' || format == 'z'); }
    bool isYesNo() const { return kind == VarKind::Key && format == 'b'; }
};

struct Table {
    std::string name;
    std::string standard; // empty: used when no table of this name names the standard
    int line = 0;
    std::vector<std::string> columns;
    std::vector<std::vector<std::string>> rows;
    std::vector<int> rowLines;

    // The column's place, or -1.
    int columnIndex(std::string_view column) const;
};

struct DataFile {
    std::string path;
    LocalText caption;
    LocalText picture;
    std::string language = "en";
    std::vector<std::string> yes{"1", "yes", "y", "true", "ja", "oui"};
    // Keys and computed variables in file order (variable number k is
    // variables[k - 1]), then the `helpers` helpers in file order.
    std::vector<Variable> variables;
    std::size_t helpers = 0;
    std::vector<Table> tables;

    bool isYes(std::string_view text) const;
};

} // namespace vokcbf
