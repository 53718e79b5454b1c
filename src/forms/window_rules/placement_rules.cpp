#include "forms/window_rules/placement_rules.h"

#include "forms/window_rules/twips.h"
#include "util/number_text.h"
#include "util/text_utils.h"

#include <algorithm>
#include <stdexcept>

namespace partcalc {
namespace {

// Integer division of a rounded operand, the remainder dropped toward zero.
double HalfOfDifference(double a, double b) {
    const auto difference = RoundToInt32(a - b);
    if (!difference) {
        throw std::range_error("window size beyond range");
    }
    return static_cast<double>(*difference / 2);
}

} // namespace

bool IsOffScreen(const TwipArea& place, const TwipArea& screen) {
    return place.Top < screen.Top || place.Left + place.Width < screen.Left ||
           place.Top > screen.Top + screen.Height || place.Left > screen.Left + screen.Width;
}

bool IsOffEveryScreen(const TwipArea& place, std::span<const TwipArea> screens) {
    return std::all_of(screens.begin(), screens.end(),
                       [&](const TwipArea& screen) { return IsOffScreen(place, screen); });
}

TwipPoint CenteredOrigin(const TwipArea& screen, double outerWidth, double outerHeight) {
    return {screen.Left + std::max(0.0, HalfOfDifference(screen.Width, outerWidth)),
            screen.Top + std::max(0.0, HalfOfDifference(screen.Height, outerHeight))};
}

TwipArea FitInside(const TwipArea& place, const TwipArea& screen) {
    TwipArea fitted = place;
    fitted.Width = std::clamp(place.Width, 0.0, std::max(0.0, screen.Width));
    fitted.Height = std::clamp(place.Height, 0.0, std::max(0.0, screen.Height));
    fitted.Left = std::clamp(place.Left, screen.Left, screen.Left + screen.Width - fitted.Width);
    fitted.Top = std::clamp(place.Top, screen.Top, screen.Top + screen.Height - fitted.Height);
    return fitted;
}

bool ReadsAsTrue(std::string_view text) {
    if (EqualsIgnoreCase(Trim(text), "true")) {
        return true;
    }
    return LeadingNumberValue(text) != 0.0;
}

} // namespace partcalc
