#include "forms/window_rules/twips.h"

#include <cmath>
#include <limits>

namespace partcalc {
namespace {

// QWIDGETSIZE_MAX: no widget coordinate or size goes beyond it.
constexpr double kPixelLimit = 16777215.0;

std::optional<int> ToPixels(double twips, double dpi) {
    const double pixels = std::round(twips * dpi / kTwipsPerInch);
    if (!std::isfinite(pixels) || std::fabs(pixels) > kPixelLimit) {
        return std::nullopt;
    }
    return static_cast<int>(pixels);
}

double RoundHalfEven(double value) {
    const double floor = std::floor(value);
    const double fraction = value - floor;
    if (fraction > 0.5) {
        return floor + 1.0;
    }
    if (fraction < 0.5) {
        return floor;
    }
    return std::fmod(floor, 2.0) == 0.0 ? floor : floor + 1.0;
}

template <typename Int> std::optional<Int> RoundTo(double value) {
    if (!std::isfinite(value)) {
        return std::nullopt;
    }
    const double rounded = RoundHalfEven(value);
    if (rounded < static_cast<double>(std::numeric_limits<Int>::min()) ||
        rounded > static_cast<double>(std::numeric_limits<Int>::max())) {
        return std::nullopt;
    }
    return static_cast<Int>(rounded);
}

} // namespace

std::optional<int> TwipScale::XToPixels(double twips) const {
    return ToPixels(twips, dpiX);
}
std::optional<int> TwipScale::YToPixels(double twips) const {
    return ToPixels(twips, dpiY);
}

std::optional<std::int16_t> RoundToInt16(double value) {
    return RoundTo<std::int16_t>(value);
}
std::optional<std::int32_t> RoundToInt32(double value) {
    return RoundTo<std::int32_t>(value);
}

} // namespace partcalc
