#include "checks/proof_kinds.h"

#include "checks/angles.h"
#include "checks/checked_arithmetic.h"
#include "checks/sheet_checks.h"
#include "util/text_utils.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace partcalc {

namespace {

using namespace checked;

// Operands 1..N of the test; every one is read, even after one that is not
// readable. True when all were readable.
template <std::size_t N> struct Operands {
    std::array<double, N> x{};
    bool readable = true;

    Operands(const Sheet& sheet, const EntryFields& fields, std::string_view test) {
        for (std::size_t i = 0; i < N; ++i) {
            if (!GetParameter(sheet, fields, test, static_cast<std::int16_t>(i + 1), x[i])) {
                readable = false;
            }
        }
    }
};

// Kinds 1 and 7: operands are read one at a time up to 255; the first one that
// is not readable passes the check, the first one that breaks the condition
// violates it.
template <typename Breaks>
bool AnyOperandBreaks(const Sheet& sheet, const EntryFields& fields, std::string_view test,
                      Breaks breaks) {
    double x = 0.0;
    for (int n = 1; n <= 255; ++n) {
        if (!GetParameter(sheet, fields, test, static_cast<std::int16_t>(n), x)) {
            return false;
        }
        if (breaks(x)) {
            return true;
        }
    }
    return false;
}

} // namespace

// All listed values must be positive.
bool ProofKind1(const Sheet& sheet, const EntryFields& fields, std::string_view test) {
    return AnyOperandBreaks(sheet, fields, test, [](double x) { return x <= 0.0; });
}

// x1 must not exceed x2.
bool ProofKind2(const Sheet& sheet, const EntryFields& fields, std::string_view test) {
    const Operands<2> o(sheet, fields, test);
    if (!o.readable) {
        return false;
    }
    return o.x[0] > o.x[1];
}

// x1 must be at least x2 * x3.
bool ProofKind3(const Sheet& sheet, const EntryFields& fields, std::string_view test) {
    const Operands<3> o(sheet, fields, test);
    if (!o.readable) {
        return false;
    }
    return o.x[0] < Mul(o.x[1], o.x[2]);
}

// x1 - x2 must differ from x3 (0 when x3 is absent).
bool ProofKind4(const Sheet& sheet, const EntryFields& fields, std::string_view test) {
    const Operands<2> o(sheet, fields, test);
    if (!o.readable) {
        return false;
    }
    double x3 = 0.0;
    if (!GetParameter(sheet, fields, test, 3, x3)) {
        x3 = 0.0;
    }
    return Sub(o.x[0], o.x[1]) == x3;
}

// Two holes at the angles x1 and x2 on a circle of radius min(x3, x4) must not
// run into each other across the start of the circle.
bool ProofKind5(const Sheet& sheet, const EntryFields& fields, std::string_view test) {
    const Operands<5> o(sheet, fields, test);
    if (!o.readable) {
        return false;
    }
    const auto& x = o.x;
    const double m = x[2] < x[3] ? x[2] : x[3];
    const double half = Mul(0.5, Sub(x[1], x[0]));
    const double tangent = Div(Sin(half), Cos(half));
    // Both conditions are evaluated, so a failure in either one ends the check.
    const bool reaches = Mul(tangent, m) >= Mul(0.5, x[4]);
    const bool acrossStart = !(Sub(x[1], x[0]) < kPi);
    return reaches && acrossStart;
}

// x1 must differ from x2.
bool ProofKind6(const Sheet& sheet, const EntryFields& fields, std::string_view test) {
    const Operands<2> o(sheet, fields, test);
    if (!o.readable) {
        return false;
    }
    return o.x[0] == o.x[1];
}

// All listed angles must be below a right angle.
bool ProofKind7(const Sheet& sheet, const EntryFields& fields, std::string_view test) {
    const double rightAngle = Mul(0.5, kPi);
    return AnyOperandBreaks(sheet, fields, test,
                            [rightAngle](double x) { return x >= rightAngle; });
}

// Where x1 is set (not 0), x2 must not exceed it.
bool ProofKind8(const Sheet& sheet, const EntryFields& fields, std::string_view test) {
    const Operands<2> o(sheet, fields, test);
    if (!o.readable) {
        return false;
    }
    return o.x[0] != 0.0 && o.x[1] > o.x[0];
}

// What is left of x2 beyond x3 + x4 must not exceed x1; applies only where x1
// rounds to a whole number other than 0.
bool ProofKind9(const Sheet& sheet, const EntryFields& fields, std::string_view test) {
    const Operands<4> o(sheet, fields, test);
    if (!o.readable) {
        return false;
    }
    const auto& x = o.x;
    // The conversion is made whether or not the comparison holds.
    const bool exceeds = Sub(x[1], Add(x[2], x[3])) > x[0];
    const bool applies = ToInt32(x[0]) != 0;
    return exceeds && applies;
}

// x3 must be at least x1 + x2.
bool ProofKind10(const Sheet& sheet, const EntryFields& fields, std::string_view test) {
    const Operands<3> o(sheet, fields, test);
    if (!o.readable) {
        return false;
    }
    return o.x[2] < Add(o.x[0], o.x[1]);
}

// 0 <= x1 < x2.
bool ProofKind11(const Sheet& sheet, const EntryFields& fields, std::string_view test) {
    const Operands<2> o(sheet, fields, test);
    if (!o.readable) {
        return false;
    }
    return o.x[0] < 0.0 || o.x[0] >= o.x[1];
}

// Where x1 is 0: x3 must equal x4 - x2, or without x4, x2 must equal x3.
bool ProofKind12(const Sheet& sheet, const EntryFields& fields, std::string_view test) {
    const Operands<3> o(sheet, fields, test);
    if (!o.readable) {
        return false;
    }
    const auto& x = o.x;
    double x4 = 0.0;
    if (GetParameter(sheet, fields, test, 4, x4)) {
        // The difference is computed whether or not x1 is 0.
        const double difference = Sub(x4, x[1]);
        return x[0] == 0.0 && x[2] != difference;
    }
    return x[0] == 0.0 && x[1] != x[2];
}

std::optional<int> ProofKindNumber(std::string_view kindWord) {
    const std::string word = LowerCase(kindWord);
    constexpr std::string_view prefix = "#proof#";
    if (!word.starts_with(prefix)) {
        return std::nullopt;
    }
    const std::string_view number = std::string_view(word).substr(prefix.size());
    for (int kind = 1; kind <= 12; ++kind) {
        if (number == std::to_string(kind)) {
            return kind;
        }
    }
    return std::nullopt;
}

bool ProofViolated(int kind, const Sheet& sheet, const EntryFields& fields, std::string_view test) {
    using Check = bool (*)(const Sheet&, const EntryFields&, std::string_view);
    static constexpr std::array<Check, 12> kChecks = {
        ProofKind1, ProofKind2, ProofKind3, ProofKind4,  ProofKind5,  ProofKind6,
        ProofKind7, ProofKind8, ProofKind9, ProofKind10, ProofKind11, ProofKind12,
    };
    if (kind < 1 || kind > 12) {
        return false;
    }
    return kChecks[static_cast<std::size_t>(kind - 1)](sheet, fields, test);
}

} // namespace partcalc
