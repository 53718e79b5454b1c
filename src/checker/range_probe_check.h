#pragma once

#include "checker/data_file_check.h"
#include "checker/finding.h"
#include "checker/sheet_facts.h"

namespace partcalc::checker {

// Hands every free-entry key that chooses table rows by ranges the values
// around each bound (at it, just below and just above it) and a value between
// each two neighbouring bounds, through the data library as confirming does,
// the other rows at their defaults. Reports each computed value the library
// cannot give with the entry that causes it and the library's reason. Values
// beyond a table's first and last row are the standard's limits and are not
// tried. The data file must be the library's current one.
void CheckRangeProbes(const DataFileSession& session, const SheetFacts& facts, Findings& findings);

} // namespace partcalc::checker
