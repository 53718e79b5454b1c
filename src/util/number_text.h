#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace partcalc {

// A number text whose value lies beyond the range of a double.
class NumberOutOfRange : public std::range_error {
public:
    using std::range_error::range_error;
};

// The one reading rule for numbers in texts: blanks, tabs and line feeds are
// skipped anywhere; then an optional sign, digits with at most one point, an
// optional exponent. Only the point is a decimal separator. No number gives 0.
// Throws NumberOutOfRange when the value overflows a double.
double LeadingNumberValue(std::string_view text);

// The whole text as a number (blanks around it allowed, a point as decimal
// separator, an optional exponent); empty when any other character is there or
// the value is beyond range.
std::optional<double> WholeNumberValue(std::string_view text);

// The first comma becomes a point; a comma that is the last character goes.
void NormalizeDecimalPoint(std::string& text);

// NormalizeDecimalPoint on the caller's text, then LeadingNumberValue.
// Throws NumberOutOfRange.
double ValueOfText(std::string& text);

// The value of the text with at most `decimals` decimals (halves away from
// zero; 6 for any count outside 0..5), a decimal point, no trailing zeros and
// no trailing point. A number beyond range gives "0".
std::string FormatValue(std::string_view text, int decimals = 3);

// Writes a double with at most `digits` significant digits (1..17), a decimal
// point and no trailing zeros, without an exponent.
std::string FormatSignificant(double value, int digits = 15);

// A number as the user reads it in an entry field: at most 15 significant
// digits, the user's decimal separator, no trailing zeros.
std::string FormatUserNumber(double value, char decimalSeparator);

} // namespace partcalc
