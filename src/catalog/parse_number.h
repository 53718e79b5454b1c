#pragma once

#include <string_view>

namespace partcalc {

// Reads an entry or protocol value: a point, or else a comma, is the decimal
// separator. Throws NumberOutOfRange for a number beyond the double range.
double ParseNumber(std::string_view text);

// True when a and b fall into the same tolerance interval counted from zero.
// Throws std::overflow_error when a quotient leaves the double range.
bool IsNearlyEqual(double a, double b, double tolerance);

} // namespace partcalc
