#include "text_rules.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace vokcbf {

namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

std::optional<double> fromChars(std::string_view text) {
    double value = 0;
    const auto* first = text.data();
    const auto* last = first + text.size();
    const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (ec != std::errc{} || end != last || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::string toLower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), lowerAscii);
    return out;
}

std::vector<std::string> splitTrimmed(std::string_view text, char separator) {
    std::vector<std::string> pieces;
    while (true) {
        const auto at = text.find(separator);
        pieces.emplace_back(trim(text.substr(0, at)));
        if (at == std::string_view::npos) {
            return pieces;
        }
        text.remove_prefix(at + 1);
    }
}

std::optional<double> leadingNumber(std::string_view text) {
    text = trim(text);
    const bool hasPoint = text.find('.') != std::string_view::npos;
    std::string number;
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        if (text[i] == '-') {
            number += '-';
        }
        ++i;
    }
    std::size_t digits = 0;
    for (; i < text.size() && isDigit(text[i]); ++i, ++digits) {
        number += text[i];
    }
    if (i < text.size() && (text[i] == '.' || (!hasPoint && text[i] == ','))) {
        number += '.';
        for (++i; i < text.size() && isDigit(text[i]); ++i, ++digits) {
            number += text[i];
        }
    }
    if (digits == 0) {
        return std::nullopt;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) {
            exponent += text[j++];
        }
        const std::size_t start = j;
        for (; j < text.size() && isDigit(text[j]); ++j) {
            exponent += text[j];
        }
        if (j > start) {
            number += exponent;
        }
    }
    if (number.back() == '.') {
        number.pop_back();
    }
    return fromChars(number);
}

std::optional<double> exactNumber(std::string_view text) {
    text = trim(text);
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    if (text.empty() || !(isDigit(text.front()) || text.front() == '-' || text.front() == '.')) {
        return std::nullopt; // from_chars would accept "inf" and "nan"
    }
    return fromChars(text);
}

int32_t integerPart(double value) {
    if (!std::isfinite(value)) {
        return 0;
    }
    const double t = std::trunc(value);
    if (t >= static_cast<double>(std::numeric_limits<int32_t>::max())) {
        return std::numeric_limits<int32_t>::max();
    }
    if (t <= static_cast<double>(std::numeric_limits<int32_t>::min())) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(t);
}

std::string formatNumber(double value, int digits) {
    digits = std::clamp(digits, 1, 15);
    if (!std::isfinite(value)) {
        return {};
    }
    if (value == 0) {
        return "0";
    }
    // Round to the significant digits first; the exponent of the rounded
    // mantissa decides the notation. to_chars rounds exactly as printf does,
    // at a fraction of its cost and whatever the process's locale.
    char scientific[32];
    char* const sciEnd = std::to_chars(scientific, scientific + sizeof scientific, value,
                                       std::chars_format::scientific, digits - 1)
                             .ptr;
    char* const e = std::find(scientific, sciEnd, 'e');
    const char* exponentText = e + 1;
    if (*exponentText == '+') {
        ++exponentText; // from_chars takes no plus sign
    }
    int exponent = 0;
    std::from_chars(exponentText, sciEnd, exponent);
    std::string out;
    if (exponent >= -6 && exponent < 15) {
        double rounded = 0;
        std::from_chars(scientific, sciEnd, rounded);
        char plain[64];
        const int decimals = std::max(0, digits - 1 - exponent);
        char* const plainEnd =
            std::to_chars(plain, plain + sizeof plain, rounded, std::chars_format::fixed, decimals)
                .ptr;
        out.assign(plain, plainEnd);
        if (out.find('.') != std::string::npos) {
            while (out.back() == '0') {
                out.pop_back();
            }
            if (out.back() == '.') {
                out.pop_back();
            }
        }
    } else {
        std::string mantissa(scientific, e);
        if (mantissa.find('.') != std::string::npos) {
            while (mantissa.back() == '0') {
                mantissa.pop_back();
            }
            if (mantissa.back() == '.') {
                mantissa.pop_back();
            }
        }
        out = mantissa + "e" + std::to_string(exponent);
    }
    if (out == "-0") {
        out = "0";
    }
    return out;
}

bool isIdentifier(std::string_view name) {
    if (name.empty() || !isLetter(name.front())) {
        return false;
    }
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return isLetter(c) || isDigit(c) || c == '_'; });
}

std::string inQuotes(std::string_view text) {
    return "'" + std::string(text) + "'";
}

} // namespace vokcbf
