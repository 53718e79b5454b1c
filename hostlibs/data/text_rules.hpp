// Text and number rules of the data library: trimming, letter-case-blind
// comparison, reading numbers that users and authors write, and writing results.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vokcbf {

// Inline: the parser calls these for every line and every list item.
inline bool isBlankCharacter(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f';
}
inline char lowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

inline std::string_view trim(std::string_view text) {
    while (!text.empty() && isBlankCharacter(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isBlankCharacter(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

inline bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerAscii(a[i]) != lowerAscii(b[i])) {
            return false;
        }
    }
    return true;
}
std::string toLower(std::string_view text);

// Pieces of `text` between `separator`s, each trimmed; empty pieces are kept.
std::vector<std::string> splitTrimmed(std::string_view text, char separator);

// A number as a user enters it: leading blanks, a sign, digits with a decimal
// point or comma (when the text has a point, a comma ends the number), an
// exponent; whatever follows is ignored ("12 mm" is 12). Nothing numeric at the
// start gives no value.
std::optional<double> leadingNumber(std::string_view text);

// A number as an author writes it in a table cell or a setting: the whole
// trimmed text must be one number with a decimal point.
std::optional<double> exactNumber(std::string_view text);

// The integer part of a number, clamped to the 32-bit range.
int32_t integerPart(double value);

// A result as the library hands it out: at most `digits` significant digits,
// '.' as decimal point, no trailing zeros, plain notation for ordinary
// magnitudes and an exponent only for very large or very small ones.
std::string formatNumber(double value, int digits);

bool isIdentifier(std::string_view name);

// A name or value as messages show it: in single quotes.
std::string inQuotes(std::string_view text);

} // namespace vokcbf
