#pragma once

#include "checker/finding.h"
#include "checker/sheet_facts.h"

#include <string>
#include <string_view>

namespace partcalc::checker {

// The tables of a data file, read from its text, against what the library
// would do with every row, not only the row the default entries pick: cells of
// a number column that are no number, rows that repeat another row's keys (the
// lookup always takes the first), list items of a key variable that no row of
// a table keyed by it holds. `standard` picks the tables as the library does;
// empty judges every table.
void CheckTables(const SheetFacts& facts, std::string_view standard, Findings& findings);

// A table cell as the library reads it: a number when it is one whole number
// with a decimal point ("8", "8.5", "1e-3"), a text otherwise.
bool IsNumberCell(std::string_view cell);

} // namespace partcalc::checker
