#include "data_file_parser.hpp"

#include "text_rules.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <optional>

namespace vokcbf {

namespace {

// The host's buffer sizes; a text longer than its buffer could never reach the form whole.
constexpr std::size_t maxName = 20;
constexpr std::size_t maxSymbol = 20;
constexpr std::size_t maxDescription = 255;
constexpr std::size_t maxUnit = 10;
constexpr std::size_t maxItem = 40;
constexpr std::size_t maxCaption = 80;
constexpr std::size_t maxPicture = 500;
constexpr std::size_t maxFormula = 2000;
constexpr std::size_t maxVariables = 32000; // numbers travel as 16-bit integers

// Names a formula reserves for its functions and constants.
constexpr auto reservedNames = std::to_array<std::string_view>(
    {"sin",   "cos",   "tan",  "asin",  "acos", "atan", "sinh", "cosh", "tanh", "asinh",
     "acosh", "atanh", "log2", "log10", "log",  "ln",   "exp",  "sqrt", "sign", "rint",
     "abs",   "min",   "max",  "sum",   "avg",  "rad",  "deg",  "pi"});

struct Mistake {
    int line;
    std::string text;
};

enum class Section { None, Part, Key, Calc, Helper, Table };

class Reader {
public:
    Reader(DataFile& file) : file_(file) {}

    void readLine(int no, std::string_view raw) {
        line_ = no;
        checkCharacters(raw);
        const auto text = trim(raw);
        if (text.empty() || text.front() == '#') {
            return;
        }
        if (text.front() == '[') {
            closeSection();
            openSection(text);
        } else {
            setting(text);
        }
    }

    void finish() {
        closeSection();
        if (!partSeen_) {
            throw Mistake{0, "no [part] section: this is not a data file"};
        }
        appendHelpers();
        for (auto& v : file_.variables) {
            if (v.isYesNo()) {
                v.defaultValue = v.defaultValue.empty()        ? "0"
                                 : file_.isYes(v.defaultValue) ? "1"
                                                               : "0";
            }
        }
    }

private:
    [[noreturn]] void fail(std::string text) const { throw Mistake{line_, std::move(text)}; }

    void checkCharacters(std::string_view raw) const {
        for (const char c : raw) {
            const auto byte = static_cast<unsigned char>(c);
            if ((byte < 0x20 && c != '\t' && c != '\r') || byte == 0x7f) {
                char code[8];
                std::snprintf(code, sizeof code, "0x%02x", byte);
                fail(std::string("control character ") + code +
                     " in the line: is this a text file?");
            }
        }
    }

    void openSection(std::string_view text) {
        if (text.back() != ']') {
            fail("a section line must end with ']'");
        }
        const auto inner = trim(text.substr(1, text.size() - 2));
        const auto blank = inner.find_first_of(" \t");
        const auto kind = inner.substr(0, blank);
        const auto name =
            blank == std::string_view::npos ? std::string_view{} : trim(inner.substr(blank));
        sectionLine_ = line_;
        seen_.clear();
        if (equalsIgnoringCase(kind, "part")) {
            if (!name.empty()) {
                fail("[part] takes no name");
            }
            if (partSeen_) {
                fail("a second [part] section");
            }
            partSeen_ = true;
            section_ = Section::Part;
            return;
        }
        if (equalsIgnoringCase(kind, "helper")) {
            checkVariableName(name);
            if (file_.variables.size() + helpers_.size() >= maxVariables) {
                fail("more than " + std::to_string(maxVariables) + " variables and helpers");
            }
            section_ = Section::Helper;
            auto& v = helpers_.emplace_back();
            v.kind = VarKind::Helper;
            v.name = std::string(name);
            v.line = line_;
            return;
        }
        if (equalsIgnoringCase(kind, "key") || equalsIgnoringCase(kind, "calc")) {
            checkVariableName(name);
            if (file_.variables.size() + helpers_.size() >= maxVariables) {
                fail("more than " + std::to_string(maxVariables) + " variables");
            }
            section_ = equalsIgnoringCase(kind, "key") ? Section::Key : Section::Calc;
            auto& v = file_.variables.emplace_back();
            v.kind = section_ == Section::Key ? VarKind::Key : VarKind::Calc;
            v.name = std::string(name);
            v.line = line_;
            return;
        }
        if (equalsIgnoringCase(kind, "table")) {
            if (!isIdentifier(name)) {
                fail("a table needs a name of letters, digits and '_' starting with a letter: "
                     "[table NAME]");
            }
            section_ = Section::Table;
            Table t;
            t.name = std::string(name);
            t.line = line_;
            file_.tables.push_back(std::move(t));
            return;
        }
        fail("unknown section [" + std::string(inner) +
             "]; a section is [part], [key NAME], [calc NAME], [helper NAME] or [table NAME]");
    }

    void checkVariableName(std::string_view name) const {
        if (name.empty()) {
            fail("a variable needs a name: [key NAME], [calc NAME] or [helper NAME]");
        }
        if (!isIdentifier(name)) {
            fail("variable name " + inQuotes(name) +
                 " must start with a letter and hold only letters, digits and '_'");
        }
        if (name.size() > maxName) {
            fail("variable name " + inQuotes(name) + " is longer than 20 characters");
        }
        for (const std::string_view reserved : reservedNames) {
            if (equalsIgnoringCase(name, reserved)) {
                fail("variable name " + inQuotes(name) +
                     " is reserved for a formula function or constant");
            }
        }
    }

    void closeSection() {
        const int at = line_;
        line_ = sectionLine_;
        if (section_ == Section::Calc || section_ == Section::Helper) {
            const auto& v = current();
            if (v.formula.empty() && v.lookup.table.empty()) {
                fail(std::string(section_ == Section::Calc ? "computed variable " : "helper ") +
                     inQuotes(v.name) + " needs a formula or a lookup");
            }
        } else if (section_ == Section::Key) {
            const auto& v = file_.variables.back();
            if (v.type == 'L' && v.list.empty() && v.format != 'b') {
                fail("key variable " + inQuotes(v.name) + " has type L but no list");
            }
        } else if (section_ == Section::Table) {
            const auto& t = file_.tables.back();
            if (t.columns.empty()) {
                fail("table " + inQuotes(t.name) + " has no columns");
            }
            if (t.rows.empty()) {
                fail("table " + inQuotes(t.name) + " has no rows");
            }
            for (std::size_t i = 0; i + 1 < file_.tables.size(); ++i) {
                const auto& other = file_.tables[i];
                if (equalsIgnoringCase(other.name, t.name) &&
                    equalsIgnoringCase(other.standard, t.standard)) {
                    fail("table " + inQuotes(t.name) +
                         (t.standard.empty() ? " without standard"
                                             : " for standard " + inQuotes(t.standard)) +
                         " is already defined on line " + std::to_string(other.line));
                }
            }
        }
        section_ = Section::None;
        line_ = at;
    }

    // Marks a setting as given in this section; settings given twice are a mistake.
    // The names are views into the file's text, which outlives the reader.
    void once(std::string_view name, std::string_view tag) {
        const auto it = std::find_if(seen_.begin(), seen_.end(), [&](const Seen& s) {
            return equalsIgnoringCase(s.name, name) && equalsIgnoringCase(s.tag, tag);
        });
        if (it != seen_.end()) {
            fail(inQuotes(name) + (tag.empty() ? "" : "[" + std::string(tag) + "]") +
                 " is already set on line " + std::to_string(it->line));
        }
        seen_.push_back({name, tag, line_});
    }

    void setting(std::string_view text) {
        const auto equals = text.find('=');
        if (equals == std::string_view::npos) {
            fail("expected 'name = value' or a [section] line");
        }
        auto name = trim(text.substr(0, equals));
        const auto value = trim(text.substr(equals + 1));
        std::string_view tag;
        if (const auto open = name.find('['); open != std::string_view::npos) {
            if (name.back() != ']') {
                fail("a language tag is written name[tag], for example text[de]");
            }
            tag = trim(name.substr(open + 1, name.size() - open - 2));
            name = trim(name.substr(0, open));
            const bool tagOk = !tag.empty() && std::all_of(tag.begin(), tag.end(), [](char c) {
                return isIdentifier(std::string(1, c)) || (c >= '0' && c <= '9') || c == '-' ||
                       c == '_';
            });
            if (!tagOk) {
                fail("a language tag holds letters, digits, '-' and '_', for example text[de]");
            }
        }
        if (name.empty()) {
            fail("a setting needs a name before '='");
        }
        switch (section_) {
        case Section::None:
            fail("setting " + inQuotes(name) + " before the first section");
        case Section::Part:
            partSetting(name, tag, value);
            return;
        case Section::Key:
        case Section::Calc:
        case Section::Helper:
            variableSetting(name, tag, value);
            return;
        case Section::Table:
            tableSetting(name, tag, value);
            return;
        }
    }

    void noTag(std::string_view name, std::string_view tag) const {
        if (!tag.empty()) {
            fail(inQuotes(name) + " takes no language tag; only caption, picture and text do");
        }
    }

    void limit(std::string_view name, std::string_view value, std::size_t most) const {
        if (value.size() > most) {
            fail(inQuotes(name) + " is longer than " + std::to_string(most) + " characters");
        }
    }

    void partSetting(std::string_view name, std::string_view tag, std::string_view value) {
        const auto n = toLower(name);
        if (n == "caption" || n == "picture") {
            once(name, tag);
            limit(name, value, n == "caption" ? maxCaption : maxPicture);
            (n == "caption" ? file_.caption : file_.picture)
                .add(std::string(tag), std::string(value));
            return;
        }
        noTag(name, tag);
        if (n == "language") {
            once(name, tag);
            if (value.empty() || value.find_first_of(" \t") != std::string_view::npos) {
                fail("language needs one word, for example en");
            }
            file_.language = std::string(value);
        } else if (n == "yes") {
            once(name, tag);
            file_.yes.clear();
            for (auto& piece : splitTrimmed(value, ';')) {
                if (!piece.empty()) {
                    file_.yes.push_back(std::move(piece));
                }
            }
            if (file_.yes.empty()) {
                fail("yes needs at least one text");
            }
        } else if (n != "source") {
            fail("unknown setting " + inQuotes(name) +
                 " in [part]; known are caption, picture, language, yes and source");
        }
    }

    Variable& current() {
        return section_ == Section::Helper ? helpers_.back() : file_.variables.back();
    }

    // A helper is named in formulas and tables only; a name it shared with a
    // variable would leave open which of the two a formula means.
    void appendHelpers() {
        for (std::size_t i = 0; i < helpers_.size(); ++i) {
            const auto& h = helpers_[i];
            const auto clash = [&](const Variable& other) {
                if (equalsIgnoringCase(other.name, h.name)) {
                    throw Mistake{h.line, "helper " + inQuotes(h.name) +
                                              " has the name of the variable on line " +
                                              std::to_string(other.line) +
                                              "; a helper needs a name of its own"};
                }
            };
            std::for_each(file_.variables.begin(), file_.variables.end(), clash);
            std::for_each(helpers_.begin(), helpers_.begin() + static_cast<std::ptrdiff_t>(i),
                          clash);
        }
        file_.helpers = helpers_.size();
        std::move(helpers_.begin(), helpers_.end(), std::back_inserter(file_.variables));
        helpers_.clear();
    }

    void helperSetting(Variable& v, std::string_view name, std::string_view value) {
        const auto n = toLower(name);
        if (n == "formula" || n == "lookup") {
            ruleSetting(v, n, value);
        } else {
            fail("unknown setting " + inQuotes(name) + " in [helper " + v.name +
                 "]; a helper has a formula or a lookup and nothing else, since nobody sees it");
        }
    }

    void ruleSetting(Variable& v, std::string_view n, std::string_view value) {
        const char* what = v.kind == VarKind::Helper ? "helper " : "computed variable ";
        if (n == "formula") {
            if (value.empty()) {
                fail("formula is empty");
            }
            limit("formula", value, maxFormula);
            v.formula = std::string(value);
            v.ruleLine = line_;
            if (!v.lookup.table.empty()) {
                fail(what + inQuotes(v.name) + " has both a lookup and a formula");
            }
            return;
        }
        const auto dot = value.find('.');
        const auto table = value.substr(0, dot == std::string_view::npos ? 0 : dot);
        const auto column =
            dot == std::string_view::npos ? std::string_view{} : value.substr(dot + 1);
        if (!isIdentifier(table) || !isIdentifier(column)) {
            fail("lookup is written TABLE.COLUMN, not " + inQuotes(value));
        }
        if (!v.formula.empty()) {
            fail(what + inQuotes(v.name) + " has both a formula and a lookup");
        }
        v.lookup = {std::string(table), std::string(column)};
        v.ruleLine = line_;
    }

    void variableSetting(std::string_view name, std::string_view tag, std::string_view value) {
        auto& v = current();
        if (v.kind == VarKind::Helper) {
            noTag(name, tag);
            once(name, tag);
            helperSetting(v, name, value);
            return;
        }
        const bool key = v.kind == VarKind::Key;
        const auto n = toLower(name);
        if (n == "text") {
            once(name, tag);
            limit(name, value, maxDescription);
            v.text.add(std::string(tag), std::string(value));
            return;
        }
        noTag(name, tag);
        once(name, tag);
        if (n == "symbol") {
            limit(name, value, maxSymbol);
            v.symbol = std::string(value);
        } else if (n == "unit") {
            limit(name, value, maxUnit);
            v.unit = std::string(value);
        } else if (key && n == "format") {
            const auto f = toLower(value);
            if (f != "n" && f != "b" && f != "s" && f != "z") {
                fail("format must be n (number), b (yes/no), s or z (text), not " +
                     inQuotes(value));
            }
            v.format = f.front();
        } else if (key && n == "type") {
            if (!equalsIgnoringCase(value, "n") && !equalsIgnoringCase(value, "l")) {
                fail("type must be N (free entry) or L (one of the list), not " + inQuotes(value));
            }
            v.type = equalsIgnoringCase(value, "l") ? 'L' : 'N';
        } else if (key && n == "list") {
            v.list.reserve(static_cast<std::size_t>(std::count(value.begin(), value.end(), ';')) +
                               1,
                           value.size());
            for (std::string_view rest = value;;) {
                const auto at = rest.find(';');
                const auto item = trim(rest.substr(0, at));
                if (!item.empty()) {
                    limit("a list item", item, maxItem);
                    v.list.push_back(item);
                }
                if (at == std::string_view::npos) {
                    break;
                }
                rest.remove_prefix(at + 1);
            }
        } else if (key && n == "default") {
            limit(name, value, maxItem);
            v.defaultValue = std::string(value);
        } else if (!key && (n == "formula" || n == "lookup")) {
            ruleSetting(v, n, value);
        } else if (!key && n == "digits") {
            const auto d = exactNumber(value);
            // The range first: a number beyond int has no whole part to compare.
            if (!d || *d < 1 || *d > 15 || *d != std::trunc(*d)) {
                fail("digits must be a whole number from 1 to 15, not " + inQuotes(value));
            }
            v.digits = static_cast<int>(*d);
        } else {
            fail("unknown setting " + inQuotes(name) + " in [" + (key ? "key " : "calc ") + v.name +
                 "]; known are " +
                 (key ? "symbol, text, unit, format, type, list and default"
                      : "symbol, text, unit, formula, lookup and digits"));
        }
    }

    void tableSetting(std::string_view name, std::string_view tag, std::string_view value) {
        auto& t = file_.tables.back();
        noTag(name, tag);
        const auto n = toLower(name);
        if (n == "standard") {
            once(name, tag);
            if (value.empty()) {
                fail("standard is empty; leave it out for a table that serves every standard");
            }
            t.standard = std::string(value);
        } else if (n == "columns") {
            once(name, tag);
            if (!t.rows.empty()) {
                fail("columns must come before the first row");
            }
            t.columns = splitTrimmed(value, '|');
            for (std::size_t i = 0; i < t.columns.size(); ++i) {
                if (!isIdentifier(t.columns[i])) {
                    fail("column " + std::to_string(i + 1) + " " + inQuotes(t.columns[i]) +
                         " is not a name of letters, digits and '_' starting with a letter");
                }
                for (std::size_t j = 0; j < i; ++j) {
                    if (equalsIgnoringCase(t.columns[i], t.columns[j])) {
                        fail("column " + inQuotes(t.columns[i]) + " appears twice");
                    }
                }
            }
        } else if (n == "row") {
            if (t.columns.empty()) {
                fail("a row before the table's columns");
            }
            auto cells = splitTrimmed(value, '|');
            if (cells.size() != t.columns.size()) {
                fail("the row has " + std::to_string(cells.size()) + " cells, but table " +
                     inQuotes(t.name) + " has " + std::to_string(t.columns.size()) + " columns");
            }
            t.rows.push_back(std::move(cells));
            t.rowLines.push_back(line_);
        } else {
            fail("unknown setting " + inQuotes(name) + " in [table " + t.name +
                 "]; known are standard, columns and row");
        }
    }

    DataFile& file_;
    int line_ = 0;
    int sectionLine_ = 0;
    Section section_ = Section::None;
    bool partSeen_ = false;
    struct Seen {
        std::string_view name;
        std::string_view tag;
        int line;
    };
    std::vector<Seen> seen_;
    std::vector<Variable> helpers_; // kept apart until the end: they take no variable number
};

} // namespace

std::variant<DataFile, FileError> parseDataFile(std::string_view content, std::string path) {
    DataFile file;
    file.path = std::move(path);
    if (content.size() > maxFileBytes) {
        return FileError{0, "the file is larger than 4 MB: this is not a data file"};
    }
    if (content.substr(0, 3) == "\xEF\xBB\xBF") {
        content.remove_prefix(3);
    }
    // Room for a variable per section line, so that the variables are not
    // moved again and again while the file is read.
    std::size_t sections = content.starts_with('[') ? 1 : 0;
    for (auto at = content.find("\n["); at != std::string_view::npos;
         at = content.find("\n[", at + 2)) {
        ++sections;
    }
    file.variables.reserve(std::min(sections, maxVariables));
    try {
        Reader reader(file);
        int no = 1;
        while (true) {
            const auto end = content.find('\n');
            reader.readLine(no, content.substr(0, end));
            if (end == std::string_view::npos) {
                break;
            }
            content.remove_prefix(end + 1);
            ++no;
        }
        reader.finish();
    } catch (const Mistake& m) {
        return FileError{m.line, m.text};
    }
    return file;
}

} // namespace vokcbf
