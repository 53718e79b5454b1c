#pragma once

#include "checker/finding.h"
#include "checker/operand_check.h"

#include <optional>
#include <string>
#include <string_view>

namespace partcalc::checker {

// The fraction p/q (q up to 16, not a whole number) that a written constant
// is a rounding of, as "2/3"; none when it is exact or no such fraction.
// Only constants written with 7 or more significant digits count: 0.5 is
// exact, 0.6667 is a deliberate choice.
std::optional<std::string> RoundedFraction(std::string_view constant);

// Warns about a proof constant that is a rounded fraction: comparisons are
// exact, so entries that meet the intended limit exactly fail or pass by
// the rounding.
void CheckProofConstant(std::string_view token, const OperandSite& site, Findings& findings);

} // namespace partcalc::checker
