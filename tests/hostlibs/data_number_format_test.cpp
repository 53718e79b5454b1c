// The data library's text for a computed value, written through to_chars,
// against the snprintf formatting it replaced: every value and digit count
// must give the same bytes, since hosts store and compare that text.
#include "text_rules.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// The former formatNumber, kept verbatim as the reference.
std::string referenceFormat(double value, int digits) {
    digits = std::clamp(digits, 1, 15);
    if (!std::isfinite(value)) {
        return {};
    }
    if (value == 0) {
        return "0";
    }
    char scientific[64];
    std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, value);
    const char* e = std::strchr(scientific, 'e');
    const int exponent = std::atoi(e + 1);
    std::string out;
    if (exponent >= -6 && exponent < 15) {
        char plain[64];
        const int decimals = std::max(0, digits - 1 - exponent);
        std::snprintf(plain, sizeof plain, "%.*f", decimals, std::strtod(scientific, nullptr));
        out = plain;
        if (out.find('.') != std::string::npos) {
            while (out.back() == '0') {
                out.pop_back();
            }
            if (out.back() == '.') {
                out.pop_back();
            }
        }
    } else {
        std::string mantissa(scientific, static_cast<std::size_t>(e - scientific));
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

// Out-of-range counts are clamped, so 0 and 16 must behave as 1 and 15.
constexpr int kFirstDigits = 0;
constexpr int kLastDigits = 16;

// Compares one value at every digit count; returns the number of mismatches
// so that a sweep stops reporting after the first few.
int expectSameAtAllDigits(double value) {
    int mismatches = 0;
    for (int digits = kFirstDigits; digits <= kLastDigits; ++digits) {
        const std::string expected = referenceFormat(value, digits);
        const std::string actual = vokcbf::formatNumber(value, digits);
        if (actual != expected) {
            ++mismatches;
            ADD_FAILURE() << std::hexfloat << value << " at " << digits << " digits: \"" << actual
                          << "\", expected \"" << expected << "\"";
        }
    }
    return mismatches;
}

TEST(DataNumberFormat, AwkwardValuesGiveTheFormerTextAtEveryDigitCount) {
    const double denormMin = std::numeric_limits<double>::denorm_min();
    const double dmax = std::numeric_limits<double>::max();
    const std::vector<double> values{
        0.0, -0.0, denormMin, -denormMin, 3 * denormMin, std::numeric_limits<double>::min(),
        std::nextafter(std::numeric_limits<double>::min(), 0.0), dmax, -dmax, 1e-300, -1e-300,
        1e300, 1e-308, 1e308,
        // Rounding carries into a new leading digit, which moves the exponent
        // across the switch between plain and exponent notation.
        9.9999995, -9.9999995, 99.5, 999999.5, 0.99999999, 9.5, 0.95, 0.0000009999999,
        0.00000099999999999, 999999999999999.0, 999999999999999.9, 99999999999999.95,
        9.99999999999999e14, 1e15, 1e14, 1e-6, 1e-7, 9.9999999e-7, -9.9999999e-7,
        // Halfway cases in decimal, some exact in binary and some just off.
        0.5, 1.5, 2.5, 0.125, 0.375, 1.25, 2.675, 1.005, 1.0000005, 0.15, 0.25, 0.35, 12.5, 125.0,
        1234.5, 2.5e-5, 8.5e20, -2.5, -0.125, 0.045, 5e-324,
        // Ordinary results of the data files.
        1.0, -1.0, 3.14159265358979, 35.45, 6.4, 0.1, 0.2, 0.3, 1.0 / 3.0, 2.0 / 3.0, -1.0 / 7.0,
        123456789.0, 1e10, 12345678901234567.0, 4503599627370496.5, 9007199254740993.0, 1e21, 1e22,
        1e23, 0.1 + 0.2, 100.0, 1000000.0, 0.000001234, 0.0000012345, 7.25e-7};
    for (const double value : values) {
        expectSameAtAllDigits(value);
        expectSameAtAllDigits(std::nextafter(value, dmax));
        expectSameAtAllDigits(std::nextafter(value, -dmax));
    }
}

TEST(DataNumberFormat, InfinitiesAndNotANumberGiveNoText) {
    for (const double value :
         {std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::quiet_NaN()}) {
        EXPECT_EQ(vokcbf::formatNumber(value, 4), "");
    }
}

TEST(DataNumberFormat, RandomValuesGiveTheFormerText) {
    std::mt19937_64 random(20261213);
    std::uniform_int_distribution<int> exponentOfTen(-20, 20);
    std::uniform_int_distribution<int> digitCount(1, 17);
    std::uniform_int_distribution<std::uint64_t> anyBits;
    int mismatches = 0;
    for (int i = 0; i < 20000 && mismatches < 10; ++i) {
        // Any bit pattern: every binade, denormals included.
        const double anyDouble = std::bit_cast<double>(anyBits(random));
        mismatches += expectSameAtAllDigits(anyDouble);
        // A decimal ending in 5 at some digit, scaled: near a tie when rounded
        // one digit shorter.
        std::uint64_t mantissa = anyBits(random) % 100000000000000000ULL;
        mantissa = mantissa - mantissa % 10 + 5;
        const int shorten = 17 - digitCount(random);
        for (int k = 0; k < shorten; ++k) {
            mantissa /= 10;
        }
        mantissa = mantissa * 10 + 5;
        const double tie = static_cast<double>(mantissa) * std::pow(10.0, exponentOfTen(random));
        mismatches += expectSameAtAllDigits((i % 2 == 0) ? tie : -tie);
        // Ordinary magnitudes, where plain notation is used.
        const double ordinary =
            std::ldexp(static_cast<double>(anyBits(random) >> 11), exponentOfTen(random) * 2 - 53);
        mismatches += expectSameAtAllDigits(ordinary);
    }
}

} // namespace
