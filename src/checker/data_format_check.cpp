#include "checker/data_format_check.h"

#include "util/key_range.h"
#include "util/regular_file.h"
#include "util/text_utils.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <vector>

namespace partcalc::checker {

namespace {

// What these checks need of a data file, read line by line with the library's
// rules: "#" comments, [section NAME], name = value, cells split at "|".
struct Variable {
    std::string kind; // key, calc or helper, in lower case
    std::string name;
    int line = 0;
    std::string format = "n";
    std::string formula;
    std::string lookupTable;
    std::string lookupColumn;
};

struct Row {
    std::vector<std::string> cells;
    int line = 0;
};

struct Table {
    std::string name;
    std::string standard;
    int line = 0;
    std::vector<std::string> columns;
    std::vector<Row> rows;
};

struct Contents {
    std::vector<Variable> variables;
    std::vector<Table> tables;
};

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) {
        text.remove_suffix(1);
    }
    return text;
}

std::vector<std::string> Cells(std::string_view value) {
    std::vector<std::string> cells;
    for (;;) {
        const auto bar = value.find('|');
        cells.emplace_back(Trimmed(value.substr(0, bar)));
        if (bar == std::string_view::npos) {
            return cells;
        }
        value.remove_prefix(bar + 1);
    }
}

Contents Read(std::string_view text) {
    Contents contents;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") {
        text.remove_prefix(3);
    }
    Variable* variable = nullptr;
    Table* table = nullptr;
    int no = 0;
    while (!text.empty()) {
        const auto end = text.find('\n');
        const auto line = Trimmed(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        ++no;
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[' && line.back() == ']') {
            const auto inner = Trimmed(line.substr(1, line.size() - 2));
            const auto blank = inner.find_first_of(" \t");
            const std::string kind = LowerCase(std::string(inner.substr(0, blank)));
            const std::string name(blank == std::string_view::npos ? std::string_view{}
                                                                   : Trimmed(inner.substr(blank)));
            variable = nullptr;
            table = nullptr;
            if (kind == "key" || kind == "calc" || kind == "helper") {
                variable = &contents.variables.emplace_back();
                variable->kind = kind;
                variable->name = name;
                variable->line = no;
            } else if (kind == "table") {
                table = &contents.tables.emplace_back();
                table->name = name;
                table->line = no;
            }
            continue;
        }
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            continue;
        }
        const std::string setting = LowerCase(std::string(Trimmed(line.substr(0, equals))));
        const auto value = Trimmed(line.substr(equals + 1));
        if (variable != nullptr) {
            if (setting == "format") {
                variable->format = LowerCase(std::string(value));
            } else if (setting == "formula") {
                variable->formula = std::string(value);
            } else if (setting == "lookup") {
                const auto dot = value.find('.');
                if (dot != std::string_view::npos) {
                    variable->lookupTable = std::string(value.substr(0, dot));
                    variable->lookupColumn = std::string(value.substr(dot + 1));
                }
            }
        } else if (table != nullptr) {
            if (setting == "standard") {
                table->standard = std::string(value);
            } else if (setting == "columns") {
                table->columns = Cells(value);
            } else if (setting == "row") {
                table->rows.push_back(Row{Cells(value), no});
            }
        }
    }
    return contents;
}

std::string Quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

// The names a formula reads; numbers with an exponent ("7.85e-3") name nothing.
std::vector<std::string> FormulaNames(std::string_view formula) {
    const auto isLetter = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    };
    const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
    std::vector<std::string> names;
    std::size_t i = 0;
    while (i < formula.size()) {
        const char c = formula[i];
        if (isDigit(c) || c == '.') {
            while (i < formula.size() && (isDigit(formula[i]) || formula[i] == '.')) {
                ++i;
            }
            if (i < formula.size() && (formula[i] == 'e' || formula[i] == 'E')) {
                ++i;
                if (i < formula.size() && (formula[i] == '+' || formula[i] == '-')) {
                    ++i;
                }
                while (i < formula.size() && isDigit(formula[i])) {
                    ++i;
                }
            }
        } else if (isLetter(c)) {
            const std::size_t start = i;
            while (i < formula.size() && (isLetter(formula[i]) || isDigit(formula[i]))) {
                ++i;
            }
            names.emplace_back(formula.substr(start, i - start));
        } else {
            ++i;
        }
    }
    return names;
}

const Variable* VariableNamed(const Contents& contents, std::string_view name) {
    for (const Variable& v : contents.variables) {
        if (EqualsIgnoreCase(v.name, name)) {
            return &v;
        }
    }
    return nullptr;
}

// The variable whose value a column is compared with, as the library decides:
// a column named after a variable, unless that variable is itself looked up in
// a table of this name.
const Variable* KeyOfColumn(const Contents& contents, const Table& table, std::size_t column) {
    const Variable* v = VariableNamed(contents, table.columns[column]);
    if (v == nullptr ||
        (v->kind != "key" && v->formula.empty() && EqualsIgnoreCase(v->lookupTable, table.name))) {
        return nullptr;
    }
    return v;
}

bool IsTextKey(const Variable& v) {
    return v.kind == "key" && (v.format == "s" || v.format == "z");
}

bool IsYesNoKey(const Variable& v) {
    return v.kind == "key" && v.format == "b";
}

// A number cell as the one value it holds, a range cell as its range.
std::optional<KeyRange> CellRange(const std::string& cell) {
    if (auto range = ParseKeyRange(cell)) {
        return range;
    }
    const auto number = ParseKeyRange("from " + cell + " up to " + cell);
    return number;
}

std::string TableName(const Table& table) {
    return "table " + Quoted(table.name) +
           (table.standard.empty() ? "" : " for standard " + Quoted(table.standard));
}

void CheckRanges(const Contents& contents, const Table& table, const std::string& file,
                 Findings& findings) {
    struct KeyColumn {
        std::size_t column;
        const Variable* variable;
    };
    std::vector<KeyColumn> keys;
    for (std::size_t c = 0; c < table.columns.size(); ++c) {
        if (const Variable* v = KeyOfColumn(contents, table, c)) {
            keys.push_back({c, v});
        }
    }
    std::vector<bool> hasRange(table.rows.size(), false);
    for (std::size_t r = 0; r < table.rows.size(); ++r) {
        const Row& row = table.rows[r];
        for (const KeyColumn& key : keys) {
            if (key.column >= row.cells.size() || !LooksLikeKeyRange(row.cells[key.column])) {
                continue;
            }
            const std::string& cell = row.cells[key.column];
            const std::string where =
                TableName(table) + ", column " + Quoted(table.columns[key.column]) + ": ";
            if (IsTextKey(*key.variable) || IsYesNoKey(*key.variable)) {
                findings.Warning(file, row.line,
                                 where + Quoted(cell) + " is compared as a text, not as a range: " +
                                     key.variable->name + " is a text or yes/no key");
                continue;
            }
            const auto range = ParseKeyRange(cell);
            if (!range) {
                findings.Error(file, row.line,
                               where + Quoted(cell) +
                                   " reads like a range but is none, so no number ever matches "
                                   "it: write \"over A\" or \"from A\", \"up to B\" or \"below "
                                   "B\", or a lower bound and then an upper one, with numbers "
                                   "written with a decimal point");
            } else if (range->IsEmpty()) {
                findings.Error(file, row.line,
                               where + "the range " + Quoted(cell) + " holds no value of " +
                                   key.variable->name + ", so the row is never chosen");
            } else {
                hasRange[r] = true;
            }
        }
    }
    // Rows share a value when every key column does; only pairs with a range
    // are judged here, equal rows are a plain duplicate.
    for (std::size_t later = 0; later < table.rows.size(); ++later) {
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            if (!hasRange[later] && !hasRange[earlier]) {
                continue;
            }
            const Row& a = table.rows[earlier];
            const Row& b = table.rows[later];
            const bool shared = std::all_of(keys.begin(), keys.end(), [&](const KeyColumn& key) {
                if (key.column >= a.cells.size() || key.column >= b.cells.size()) {
                    return false;
                }
                const std::string& x = a.cells[key.column];
                const std::string& y = b.cells[key.column];
                if (!IsTextKey(*key.variable) && !IsYesNoKey(*key.variable)) {
                    const auto rx = CellRange(x);
                    const auto ry = CellRange(y);
                    if (rx && ry) {
                        return rx->Overlaps(*ry);
                    }
                }
                return EqualsIgnoreCase(x, y);
            });
            if (shared) {
                findings.Warning(file, b.line,
                                 TableName(table) +
                                     ": this row's keys share values with the "
                                     "row on line " +
                                     std::to_string(a.line) +
                                     ", which the library chooses for them; the ranges "
                                     "most likely should meet without overlapping");
                break;
            }
        }
    }
}

void CheckHelpers(const Contents& contents, const std::string& file, Findings& findings) {
    for (const Variable& helper : contents.variables) {
        if (helper.kind != "helper") {
            continue;
        }
        const std::string what = "helper " + Quoted(helper.name);
        bool used = false;
        for (const Variable& v : contents.variables) {
            if (&v == &helper) {
                continue;
            }
            const auto names = FormulaNames(v.formula);
            used = used || std::any_of(names.begin(), names.end(), [&](const std::string& n) {
                       return EqualsIgnoreCase(n, helper.name);
                   });
        }
        for (const Table& table : contents.tables) {
            for (std::size_t c = 0; c < table.columns.size(); ++c) {
                if (KeyOfColumn(contents, table, c) != &helper) {
                    continue;
                }
                used = true;
                for (const Variable& reader : contents.variables) {
                    if (reader.formula.empty() &&
                        EqualsIgnoreCase(reader.lookupTable, table.name) &&
                        EqualsIgnoreCase(reader.lookupColumn, table.columns[c])) {
                        findings.Error(file, helper.line,
                                       what + " has the name of column " +
                                           Quoted(table.columns[c]) + " of " + TableName(table) +
                                           ", which the lookup of " + reader.name +
                                           " reads: the column becomes a key compared with the "
                                           "helper, and the lookup most likely finds no row. "
                                           "Rename the helper");
                        break;
                    }
                }
            }
        }
        if (!used) {
            findings.Warning(file, helper.line,
                             what + " is used by no formula and is no key of any table: "
                                    "nothing reads its value");
        }
    }
}

} // namespace

void CheckDataFormatText(std::string_view text, const std::string& file, Findings& findings) {
    const Contents contents = Read(text);
    for (const Table& table : contents.tables) {
        CheckRanges(contents, table, file, findings);
    }
    CheckHelpers(contents, file, findings);
}

void CheckDataFormat(const std::string& file, Findings& findings) {
    // The library reads at most 4 MB; it has accepted this file.
    if (const auto text = ReadRegularFile(file, Links::Follow, 4 * 1024 * 1024)) {
        CheckDataFormatText(*text, file, findings);
    }
}

} // namespace partcalc::checker
