#pragma once

#include "catalog/sheet_model.h"
#include "checks/ui.h"

#include <string>

namespace partcalc {

enum class ProofVerdict {
    Passes,
    Violated,
    // The check's own arithmetic failed: the entries can be neither accepted
    // nor faulted, and the user is told nothing.
    CannotJudge,
};

// What running proofs on the current entries found. The caller decides what
// to show: the commands show the message box, the results pane marks rows.
struct ProofOutcome {
    ProofVerdict verdict = ProofVerdict::Passes;
    // The proof that was violated or could not be judged.
    Proof proof;
    // The composed message of a violated proof.
    std::string message;
    // Why a proof could not be judged, for the trace.
    std::string reason;

    bool Passes() const { return verdict == ProofVerdict::Passes; }
};

// The message box a violated proof shows; nothing for the other verdicts.
void ShowProofMessage(const ProofOutcome& outcome, Ui& ui);

} // namespace partcalc
