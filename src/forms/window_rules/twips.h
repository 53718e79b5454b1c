#pragma once

#include <cstdint>
#include <optional>

namespace partcalc {

inline constexpr double kTwipsPerInch = 1440.0;

// Converts between a screen's pixels and twips with its logical DPI.
struct TwipScale {
    double dpiX = 96.0;
    double dpiY = 96.0;

    double XToTwips(int pixels) const { return pixels * kTwipsPerInch / dpiX; }
    double YToTwips(int pixels) const { return pixels * kTwipsPerInch / dpiY; }
    // Nearest pixel; empty when the result is no number or lies beyond what a
    // widget can take.
    std::optional<int> XToPixels(double twips) const;
    std::optional<int> YToPixels(double twips) const;
};

// The nearest whole number, halves to the even neighbour; empty beyond the
// 16-bit range.
std::optional<std::int16_t> RoundToInt16(double value);
// The same for 32-bit whole numbers.
std::optional<std::int32_t> RoundToInt32(double value);

} // namespace partcalc
