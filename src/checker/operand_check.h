#pragma once

#include "checker/finding.h"
#include "checker/sheet_facts.h"

#include <string>
#include <string_view>

namespace partcalc::checker {

// Where an operand stands, for the findings about it.
struct OperandSite {
    std::string file;
    int line = 0;
    std::string what; // "proof 2, operand 3", "[Extender] 1, action 2, token 1"
};

// A value operand of a proof or an extender action: an optional sign, then
// "$key", "@name" or a number. Reports one that can never be read, and a
// number text that holds no number.
void CheckValueOperand(std::string_view token, const SheetFacts& facts, const OperandSite& site,
                       Findings& findings);

// A target of an extender action: a plain parameter key.
void CheckTargetOperand(std::string_view token, const SheetFacts& facts, const OperandSite& site,
                        Findings& findings);

} // namespace partcalc::checker
