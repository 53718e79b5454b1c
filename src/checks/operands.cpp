#include "checks/operands.h"

#include "catalog/parse_number.h"
#include "checks/angles.h"
#include "checks/checked_arithmetic.h"
#include "checks/computed_operands.h"
#include "checks/derived_quantities.h"
#include "checks/pieces.h"
#include "checks/sheet_checks.h"
#include "util/number_text.h"
#include "util/text_utils.h"
#include "util/trace.h"

#include <string>

namespace partcalc {

namespace {

bool IsDegrees(const Parameter& parameter) {
    return EqualsIgnoreCase(parameter.Unit, "deg");
}

using DerivedQuantity = bool (*)(const Sheet&, const EntryFields&, double&);

DerivedQuantity FindDerivedQuantity(std::string_view name) {
    const std::string lower = LowerCase(name);
    if (lower == "p") {
        return CalcP;
    }
    if (lower == "l2max") {
        return CalcL2Max;
    }
    if (lower == "h1") {
        return CalcH1;
    }
    if (lower == "h2") {
        return CalcH2;
    }
    return nullptr;
}

} // namespace

bool ReadParameterValue(const Sheet& sheet, const EntryFields& fields, std::string_view key,
                        double& Value) {
    const Parameter* parameter = sheet.Parameters.Find(key);
    if (parameter == nullptr) {
        return false;
    }
    const std::optional<std::string> text = fields.EntryText(parameter->index);
    if (!text) {
        return false;
    }
    double value = 0.0;
    try {
        value = ParseNumber(*text);
    } catch (const NumberOutOfRange&) {
        TraceStep("Entry of " + parameter->Key + " is beyond the number range");
        return false;
    }
    if (IsDegrees(*parameter)) {
        // A conversion that overflows leaves the entry as it was read.
        try {
            value = DegToRad(value);
        } catch (const ArithmeticFailure& failure) {
            TraceStep(std::string("DegToRad: ") + failure.what());
        }
    }
    Value = value;
    return true;
}

bool GetParameter(const Sheet& sheet, const EntryFields& fields, std::string_view sParameters,
                  std::int16_t index, double& Value) {
    bool result = true;
    std::string_view s = PieceAt(sParameters, index, ' ');
    double sign = 1.0;
    if (s.starts_with('-')) {
        sign = -1.0;
        s.remove_prefix(1);
    } else if (s.starts_with('+')) {
        s.remove_prefix(1);
    }
    if (s.empty()) {
        result = false;
    } else if (s.front() == '$') {
        const TempParameter* computed =
            sheet.Parameters.Find(s.substr(1)) == nullptr && sheet.TempParameters
                ? sheet.TempParameters->Find(s.substr(1))
                : nullptr;
        if (computed != nullptr) {
            Value = ReadComputedOperand(fields, *computed);
        } else if (!ReadParameterValue(sheet, fields, s.substr(1), Value)) {
            result = false;
        }
    } else if (s.front() == '@') {
        const DerivedQuantity quantity = FindDerivedQuantity(s.substr(1));
        if (quantity == nullptr) {
            // An unknown name leaves the caller's number exactly as it was.
            return false;
        }
        bool ok = false;
        try {
            ok = quantity(sheet, fields, Value);
        } catch (const ArithmeticFailure& failure) {
            TraceStep(std::string(s) + ": " + failure.what());
        }
        if (!ok) {
            result = false;
        }
    } else {
        try {
            Value = ParseNumber(s);
        } catch (const NumberOutOfRange&) {
            TraceStep("Operand " + std::string(s) + " is beyond the number range");
        }
    }
    // Applied whatever the result, so a "-" operand that is not readable
    // leaves the caller's number negated; callers rely on the flag, not on it.
    Value = sign * Value;
    return result;
}

double SetValue(const Sheet& sheet, std::string_view Par, double Value) {
    double result = Value;
    const Parameter* parameter = sheet.Parameters.Find(Par);
    // An unknown key converts as well: the caller cannot write it anyway.
    if (parameter == nullptr || IsDegrees(*parameter)) {
        try {
            result = RadToDeg(Value);
        } catch (const ArithmeticFailure& failure) {
            TraceStep(std::string("RadToDeg: ") + failure.what());
        }
    }
    return result;
}

} // namespace partcalc
