#include "checks/checked_arithmetic.h"

#include "catalog/parse_number.h"

#include <cmath>

namespace partcalc::checked {

namespace {

double Checked(double result, const char* operation) {
    if (std::isnan(result)) {
        throw ArithmeticFailure(std::string("undefined result in ") + operation);
    }
    if (std::isinf(result)) {
        throw ArithmeticFailure(std::string("overflow in ") + operation);
    }
    return result;
}

} // namespace

double Add(double a, double b) {
    return Checked(a + b, "addition");
}

double Sub(double a, double b) {
    return Checked(a - b, "subtraction");
}

double Mul(double a, double b) {
    return Checked(a * b, "multiplication");
}

double Div(double a, double b) {
    if (b == 0.0) {
        throw ArithmeticFailure(a == 0.0 ? "undefined result in division" : "division by zero");
    }
    return Checked(a / b, "division");
}

double Sin(double x) {
    return Checked(std::sin(x), "sine");
}

double Cos(double x) {
    return Checked(std::cos(x), "cosine");
}

std::int32_t ToInt32(double x) {
    if (!std::isfinite(x)) {
        throw ArithmeticFailure("conversion of a non-finite number to a 32-bit integer");
    }
    double rounded = std::floor(x);
    const double fraction = x - rounded;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(rounded, 2.0) != 0.0)) {
        rounded += 1.0;
    }
    if (rounded < -2147483648.0 || rounded > 2147483647.0) {
        throw ArithmeticFailure("32-bit integer conversion out of range");
    }
    return static_cast<std::int32_t>(rounded);
}

bool NearlyEqual(double a, double b, double tolerance) {
    try {
        return IsNearlyEqual(a, b, tolerance);
    } catch (const std::overflow_error& error) {
        throw ArithmeticFailure(error.what());
    }
}

} // namespace partcalc::checked
