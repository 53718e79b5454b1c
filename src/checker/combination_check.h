#pragma once

#include "checker/data_file_check.h"
#include "checker/finding.h"
#include "checker/sheet_facts.h"

#include <cstddef>
#include <string>

namespace partcalc::checker {

struct CombinationLimits {
    // Up to this many combinations a sheet, every one is tried.
    std::size_t exhaustive = 10000;
    // Beyond it, this many, drawn the same way on every run.
    std::size_t sample = 1000;
};

// A reason of the library that says only that a table has no version for
// the standard (nor one without a standard).
bool IsAboutStandard(const std::string& reason);

// Hands every combination of the strict lists' items (the other rows at their
// defaults) to the data library through the module's binding, as confirming
// does, and reports each computed value the library cannot give, with the
// entries that cause it and the library's reason. The data file must be the
// library's current one.
void CheckCombinations(const DataFileSession& session, const SheetFacts& facts, Findings& findings,
                       const CombinationLimits& limits = {});

} // namespace partcalc::checker
