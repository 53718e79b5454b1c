#include "catalog/parse_number.h"

#include "util/number_text.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace partcalc {

double ParseNumber(std::string_view text) {
    if (text.empty()) {
        return 0.0;
    }
    if (text.find('.') != std::string_view::npos) {
        return LeadingNumberValue(text);
    }
    std::string changed(text);
    if (const auto comma = changed.find(','); comma != std::string::npos) {
        changed[comma] = '.';
        return LeadingNumberValue(changed);
    }
    if (const auto whole = WholeNumberValue(changed)) {
        return *whole;
    }
    return LeadingNumberValue(changed);
}

bool IsNearlyEqual(double a, double b, double tolerance) {
    const double x = a / tolerance;
    const double y = b / tolerance;
    if (!std::isfinite(x) || !std::isfinite(y)) {
        throw std::overflow_error("tolerance comparison out of range");
    }
    return std::trunc(x) == std::trunc(y);
}

} // namespace partcalc
