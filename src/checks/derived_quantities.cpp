#include "checks/derived_quantities.h"

#include "checks/angles.h"
#include "checks/checked_arithmetic.h"
#include "checks/operands.h"
#include "util/text_utils.h"

#include <array>
#include <cstddef>
#include <string_view>

namespace partcalc {

namespace {

using namespace checked;

constexpr double kTolerance = 1e-10;

constexpr std::array<std::string_view, 2> kH1Inputs = {"alfa", "d"};
constexpr std::array<std::string_view, 2> kH2Inputs = {"beta", "d"};
constexpr std::array<std::string_view, 4> kL2MaxInputs = {"l1", "d1", "alfa", "d2"};
constexpr std::array<std::string_view, 4> kPInputs = {"d2", "d1", "alfa", "l2"};

// Reads every key in order, even after one that is not readable; true when all
// were readable.
template <std::size_t N>
bool ReadAll(const Sheet& sheet, const EntryFields& fields,
             const std::array<std::string_view, N>& keys, std::array<double, N>& values) {
    bool all = true;
    for (std::size_t i = 0; i < N; ++i) {
        if (!ReadParameterValue(sheet, fields, keys[i], values[i])) {
            all = false;
        }
    }
    return all;
}

// d * sin / cos is computed before the right-angle test, so it can fail even
// where the result would be 0.
bool AxialDepth(const Sheet& sheet, const EntryFields& fields,
                const std::array<std::string_view, 2>& inputs, double& Value) {
    std::array<double, 2> v{};
    if (!ReadAll<2>(sheet, fields, inputs, v)) {
        return false;
    }
    const double angle = v[0];
    const double d = v[1];
    const double depth = Div(Mul(d, Sin(angle)), Cos(angle));
    Value = NearlyEqual(Cos(angle), 0.0, kTolerance) ? 0.0 : depth;
    return true;
}

} // namespace

bool CalcH1(const Sheet& sheet, const EntryFields& fields, double& Value) {
    return AxialDepth(sheet, fields, kH1Inputs, Value);
}

bool CalcH2(const Sheet& sheet, const EntryFields& fields, double& Value) {
    return AxialDepth(sheet, fields, kH2Inputs, Value);
}

bool CalcL2Max(const Sheet& sheet, const EntryFields& fields, double& Value) {
    std::array<double, 4> v{};
    if (!ReadAll<4>(sheet, fields, kL2MaxInputs, v)) {
        return false;
    }
    const double l1 = v[0];
    const double d1 = v[1];
    const double alfa = v[2];
    const double d2 = v[3];
    const double cone = Add(l1, Div(d1, Mul(2.0, Div(Sin(alfa), Cos(alfa)))));
    const double point = Div(d2, Mul(2.0, Sin(alfa)));
    Value = Sub(cone, point);
    return true;
}

bool CalcP(const Sheet& sheet, const EntryFields& fields, double& Value) {
    std::array<double, 4> v{};
    if (!ReadAll<4>(sheet, fields, kPInputs, v)) {
        return false;
    }
    const double d2 = v[0];
    const double d1 = v[1];
    const double alfa = v[2];
    const double l2 = v[3];
    // Computed before the right-angle test: an alfa whose sine is 0 fails here.
    const double rest = Sub(l2, Div(d2, Mul(2.0, Sin(alfa))));
    if (NearlyEqual(alfa, Mul(0.5, kPi), kTolerance)) {
        Value = l2 >= Mul(0.5, d2) ? d1 : 0.0;
    } else {
        Value = Mul(rest, Div(Sin(alfa), Cos(alfa)));
    }
    return true;
}

std::span<const std::string_view> DerivedQuantityInputs(std::string_view name) {
    if (EqualsIgnoreCase(name, "h1")) {
        return kH1Inputs;
    }
    if (EqualsIgnoreCase(name, "h2")) {
        return kH2Inputs;
    }
    if (EqualsIgnoreCase(name, "l2max")) {
        return kL2MaxInputs;
    }
    if (EqualsIgnoreCase(name, "p")) {
        return kPInputs;
    }
    return {};
}

} // namespace partcalc
