#include "forms/window_rules/font_rules.h"

#include "util/number_text.h"
#include "util/text_utils.h"
#include "util/trace.h"

#include <cmath>

namespace partcalc {
namespace {

constexpr double kLargestFontSize = 12;
constexpr double kSmallestFontSize = 6;

} // namespace

std::string ClampFontSize(std::string size) {
    double value = 0;
    try {
        value = LeadingNumberValue(size);
    } catch (const NumberOutOfRange&) {
        // Beyond a double: the sign says on which side of the range it lies.
        value = Trim(size).starts_with('-') ? -HUGE_VAL : HUGE_VAL;
    }
    if (value > kLargestFontSize) {
        return "12";
    }
    if (value < kSmallestFontSize) {
        return "6";
    }
    return size;
}

bool IsDefaultFont(const FontSettings& font) {
    const FontSettings defaults;
    return font.FontName == defaults.FontName && font.FontSize == defaults.FontSize &&
           font.FontBold == defaults.FontBold && font.FontItalic == defaults.FontItalic;
}

double ScaleFactor(std::string_view fontSize, std::string resizing) {
    const double size = LeadingNumberValue(fontSize);
    double extra = 1;
    try {
        extra = ValueOfText(resizing);
    } catch (const NumberOutOfRange&) {
        extra = 0;
    }
    if (!(extra > 0) || !std::isfinite(extra)) {
        TraceStep("FontSetting: Resizing is no positive number and is ignored");
        extra = 1;
    }
    return size / kDesignFontSize * extra;
}

double ScaleTwips(double twips, double factor) {
    return std::floor(twips * factor + 0.5);
}

TwipArea ScaleArea(const TwipArea& place, double factor, bool keepHeight) {
    return {ScaleTwips(place.Left, factor), ScaleTwips(place.Top, factor),
            ScaleTwips(place.Width, factor),
            keepHeight ? place.Height : ScaleTwips(place.Height, factor)};
}

std::optional<bool> FlagOfText(std::string_view text) {
    const std::string trimmed = Trim(text);
    if (EqualsIgnoreCase(trimmed, "true")) {
        return true;
    }
    if (EqualsIgnoreCase(trimmed, "false")) {
        return false;
    }
    if (const auto number = WholeNumberValue(trimmed)) {
        return *number != 0;
    }
    return std::nullopt;
}

std::optional<double> PointSizeOfText(std::string_view text) {
    std::string normalized(text);
    NormalizeDecimalPoint(normalized);
    const auto size = WholeNumberValue(normalized);
    if (!size || !(*size > 0)) {
        return std::nullopt;
    }
    return size;
}

} // namespace partcalc
