#pragma once

#include "checker/finding.h"
#include "checker/proof_file_check.h"
#include "checker/sheet_facts.h"

namespace partcalc::checker {

// Clicks every extender button with the module's own code, on the default
// entries and on each item of each strict list in turn, and reports a button
// that writes a value a strict list does not hold: the user can then neither
// keep it nor leave the field.
void CheckExtenderTargets(const ProofFile& proofs, const SheetFacts& facts, Findings& findings);

} // namespace partcalc::checker
