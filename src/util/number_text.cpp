/*
 * Turns typed number text into doubles and doubles back into text. LeadingNumberValue reads the
 * longest numeric prefix leniently and throws NumberOutOfRange only on overflow. WholeNumberValue
 * first checks that the whole text is one strict number and then reads it the same way.
 * ValueOfText also accepts a comma as the decimal point. FormatValue rounds at decimal places,
 * working on the shortest decimal digits of the double, while FormatSignificant and
 * FormatUserNumber round to significant digits and lay them out in fixed notation.
 */
#include "util/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace partcalc {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}
bool IsSkipped(char c) {
    // These are skipped anywhere inside a number, so "1 2.5" reads as 12.5.
    return c == ' ' || c == '\t' || c == '\n';
}

// Classifies a from_chars range failure: a mantissa whose first significant
// digit lies above the decimal point after scaling overflowed; anything else
// underflowed to zero.
bool Overflowed(std::string_view mantissa, long long exponent) {
    const auto point = mantissa.find('.');
    const std::string_view whole = mantissa.substr(0, point);
    const auto firstWhole = whole.find_first_not_of('0');
    long long magnitude = 0;
    if (firstWhole != std::string_view::npos) {
        magnitude = static_cast<long long>(whole.size() - firstWhole);
    } else if (point != std::string_view::npos) {
        const std::string_view fraction = mantissa.substr(point + 1);
        const auto firstFraction = fraction.find_first_not_of('0');
        if (firstFraction == std::string_view::npos) {
            return false;
        }
        magnitude = -static_cast<long long>(firstFraction);
    } else {
        return false;
    }
    // The whole-digit count, or minus the leading fraction zeros, plus the exponent is positive
    // exactly when the value is at least 1, and such a value out of range can only have
    // overflowed. For example, "123" with e308 gives 311, and "0.001" with e-400 gives -402.
    return magnitude + exponent > 0;
}

} // namespace

double LeadingNumberValue(std::string_view text) {
    // Collect the longest prefix that forms a number, skipping blanks.
    std::string number;
    number.reserve(text.size());
    bool negative = false;
    bool seenPoint = false;
    bool seenDigit = false;
    std::size_t i = 0;
    auto skipBlanks = [&] {
        while (i < text.size() && IsSkipped(text[i])) {
            ++i;
        }
    };
    skipBlanks();
    // A sign counts only before the first digit; a later '+' or '-' ends the number.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (IsSkipped(c)) {
            continue;
        }
        if (IsDigit(c)) {
            number.push_back(c);
            seenDigit = true;
        } else if (c == '.' && !seenPoint) {
            number.push_back(c);
            seenPoint = true;
        } else {
            break;
        }
    }
    // Text with no digit reads as 0, whether it is empty, "abc", "." or a lone sign.
    if (!seenDigit) {
        return 0.0;
    }
    // Optional exponent: the letter E, an optional sign, at least one digit.
    std::string exponentDigits;
    bool exponentNegative = false;
    // The exponent letter must follow the mantissa, blanks aside. An 'e' with no digit after it is
    // ignored, so "12e" and "12e+" both read as 12.
    if (i < text.size() && (text[i] == 'E' || text[i] == 'e')) {
        std::size_t j = i + 1;
        while (j < text.size() && IsSkipped(text[j])) {
            ++j;
        }
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            exponentNegative = text[j] == '-';
            ++j;
        }
        for (; j < text.size(); ++j) {
            if (IsSkipped(text[j])) {
                continue;
            }
            if (!IsDigit(text[j])) {
                break;
            }
            exponentDigits.push_back(text[j]);
        }
    }
    long long exponent = 0;
    const auto firstExponentDigit = exponentDigits.find_first_not_of('0');
    if (firstExponentDigit != std::string::npos) {
        // Exponents this long are far beyond any double; cap them so the sum
        // below cannot overflow.
        const std::string_view digits = std::string_view(exponentDigits).substr(firstExponentDigit);
        // Leading zeros are dropped first, so "e0000005" counts as 5.
        if (digits.size() > 6) {
            exponent = 1'000'000;
        } else {
            std::from_chars(digits.data(), digits.data() + digits.size(), exponent);
        }
        if (exponentNegative) {
            exponent = -exponent;
        }
    }
    std::string full = number;
    if (exponent != 0) {
        full += 'e';
        full += std::to_string(exponent);
    }
    double value = 0.0;
    const auto result =
        std::from_chars(full.data(), full.data() + full.size(), value, std::chars_format::general);
    // Overflow throws, quoting at most 64 characters of the text; underflow reads as 0.
    if (result.ec == std::errc::result_out_of_range) {
        if (Overflowed(number, exponent)) {
            throw NumberOutOfRange("number beyond the floating-point range: " +
                                   std::string(text.substr(0, 64)));
        }
        value = 0.0;
    }
    if (!std::isfinite(value)) {
        throw NumberOutOfRange("number beyond the floating-point range");
    }
    return negative ? -value : value;
}

std::optional<double> WholeNumberValue(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    const std::string_view number = text.substr(first, text.find_last_not_of(" \t") - first + 1);
    std::size_t i = 0;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < number.size() && IsDigit(number[i])) {
            ++i;
        }
        return i - from;
    };
    // The trimmed text must be one number without inner blanks: a sign, at least one digit with at
    // most one point, and an exponent only if it has a digit. "+.5" and "5." pass, while "1 2" and
    // "12e" do not.
    if (i < number.size() && (number[i] == '+' || number[i] == '-')) {
        ++i;
    }
    std::size_t mantissaDigits = digits();
    if (i < number.size() && number[i] == '.') {
        ++i;
        mantissaDigits += digits();
    }
    if (mantissaDigits == 0) {
        return std::nullopt;
    }
    if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
        ++i;
        if (i < number.size() && (number[i] == '+' || number[i] == '-')) {
            ++i;
        }
        if (digits() == 0) {
            return std::nullopt;
        }
    }
    if (i != number.size()) {
        return std::nullopt;
    }
    try {
        // Overflow gives no value here, while underflow gives 0.
        return LeadingNumberValue(number);
    } catch (const NumberOutOfRange&) {
        return std::nullopt;
    }
}

void NormalizeDecimalPoint(std::string& text) {
    const auto comma = text.find(',');
    if (comma == std::string::npos) {
        return;
    }
    // Only the first comma becomes a point, and a trailing one is dropped. "3,5" reads 3.5 and
    // "12," reads 12; in "1,234,5" the second comma ends the number at 1.234.
    if (comma + 1 == text.size()) {
        text.erase(comma);
    } else {
        text[comma] = '.';
    }
}

double ValueOfText(std::string& text) {
    // Changes the caller's string as well as reading it.
    NormalizeDecimalPoint(text);
    return LeadingNumberValue(text);
}

namespace {

// Rounds the decimal digits of a non-negative number given in plain fixed
// notation to `decimals` places, halves away from zero, without trailing zeros.
std::string RoundDecimalText(std::string fixed, int decimals) {
    auto point = fixed.find('.');
    if (point == std::string::npos) {
        return fixed;
    }
    const std::size_t keep = point + 1 + static_cast<std::size_t>(decimals);
    if (fixed.size() > keep) {
        // Only the first dropped digit decides. For "9.96" at 1 place the '6' rounds up, the carry
        // turns "9.9" into "10.0", and then the zero and the point go, leaving "10".
        const bool roundUp = fixed[keep] >= '5';
        fixed.erase(keep);
        if (roundUp) {
            // Propagate the carry leftwards, skipping the point.
            std::size_t k = fixed.size();
            bool carry = true;
            while (carry && k > 0) {
                --k;
                if (fixed[k] == '.') {
                    continue;
                }
                if (fixed[k] == '9') {
                    fixed[k] = '0';
                } else {
                    ++fixed[k];
                    carry = false;
                }
            }
            if (carry) {
                fixed.insert(fixed.begin(), '1');
                ++point;
            }
        }
    }
    // Zeros are stripped only while a point remains, so a whole "100" keeps them.
    while (!fixed.empty() && fixed.back() == '0' && fixed.find('.') != std::string::npos) {
        fixed.pop_back();
    }
    if (!fixed.empty() && fixed.back() == '.') {
        fixed.pop_back();
    }
    return fixed;
}

std::string ShortestFixed(double magnitude) {
    // The shortest text that reads back as the same double: rounding works on
    // the digits a user typed, so 2.675 rounds to 2.68.
    char buffer[400];
    // In this form the largest double needs 309 digits and the smallest 326 characters, and both
    // fit the buffer.
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::fixed);
    return std::string(buffer, result.ptr);
}

std::string WithSign(bool negative, std::string digits) {
    if (digits.empty()) {
        digits = "0";
    }
    // No minus goes before a value that rounded to zeros: -0.004 at 2 places gives "0", not "-0".
    if (negative && digits.find_first_not_of("0.") != std::string::npos) {
        digits.insert(digits.begin(), '-');
    }
    return digits;
}

} // namespace

std::string FormatValue(std::string_view text, int decimals) {
    std::string copy(text);
    double value = 0.0;
    try {
        value = ValueOfText(copy);
    } catch (const NumberOutOfRange&) {
        // Unreadable text and overflow both format as 0. For example, "2,675" at 2 places becomes
        // "2.68".
        value = 0.0;
    }
    if (decimals < 0 || decimals > 5) {
        decimals = 6;
    }
    return WithSign(value < 0, RoundDecimalText(ShortestFixed(std::fabs(value)), decimals));
}

std::string FormatSignificant(double value, int digits) {
    if (!std::isfinite(value)) {
        return {};
    }
    if (digits < 1) {
        digits = 1;
    }
    if (digits > 17) {
        digits = 17;
    }
    const double magnitude = std::fabs(value);
    if (magnitude == 0.0) {
        return "0";
    }
    // Round to significant digits through the exponent form, then lay the
    // digits out in fixed notation.
    char buffer[64];
    // The scientific form with digits-1 places holds exactly `digits` significant digits. For
    // 1234.5 at 3 digits it gives "1.23e+03": mantissa "123" and exponent 3 give four whole
    // places, so the result is "1230".
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, magnitude,
                                      std::chars_format::scientific, digits - 1);
    const std::string scientific(buffer, result.ptr);
    const auto e = scientific.find('e');
    std::string mantissa = scientific.substr(0, e);
    int exponent = std::stoi(scientific.substr(e + 1));
    mantissa.erase(std::remove(mantissa.begin(), mantissa.end(), '.'), mantissa.end());
    std::string fixed;
    if (exponent >= 0) {
        const auto wholeDigits = static_cast<std::size_t>(exponent) + 1;
        if (mantissa.size() <= wholeDigits) {
            fixed = mantissa + std::string(wholeDigits - mantissa.size(), '0');
        } else {
            fixed = mantissa.substr(0, wholeDigits) + "." + mantissa.substr(wholeDigits);
        }
    } else {
        // A negative exponent puts -exponent-1 zeros after the point, so 0.0012345 at 3 digits is
        // "1.23e-03", giving "0.00123".
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
    }
    // Trailing zeros are cut only from a fraction: 1.5 at 3 digits lays out as "1.50" and ends as
    // "1.5".
    if (fixed.find('.') != std::string::npos) {
        while (fixed.back() == '0') {
            fixed.pop_back();
        }
        if (fixed.back() == '.') {
            fixed.pop_back();
        }
    }
    return WithSign(value < 0, fixed);
}

std::string FormatUserNumber(double value, char decimalSeparator) {
    // Fifteen digits round away binary noise, so 0.1+0.2 shows as "0.3" before the separator is
    // put in.
    std::string text = FormatSignificant(value, 15);
    if (const auto point = text.find('.'); point != std::string::npos) {
        text[point] = decimalSeparator;
    }
    return text;
}

} // namespace partcalc
