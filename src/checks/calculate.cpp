#include "checks/pieces.h"
#include "checks/proof_kinds.h"
#include "checks/sheet_checks.h"
#include "session/messages.h"
#include "util/trace.h"

#include <exception>
#include <optional>
#include <string>

namespace partcalc {

namespace {

// The first proof the entries violate; empty when all pass.
const Proof* FirstViolated(const Sheet& sheet, const EntryFields& fields) {
    for (const Proof& proof : sheet.Proofs) {
        const std::optional<int> kind = ProofKindNumber(PieceAt(proof.Test, 0, ' '));
        if (kind && ProofViolated(*kind, sheet, fields, proof.Test)) {
            return &proof;
        }
    }
    return nullptr;
}

} // namespace

bool Calculate(const Sheet& sheet, const EntryFields& fields, const MessageTable& messages,
               Ui& ui) {
    const Proof* violated = nullptr;
    try {
        violated = FirstViolated(sheet, fields);
    } catch (const std::exception& error) {
        // The entries cannot be judged; confirming must not go on, and the
        // user is shown nothing for it.
        TraceStep(std::string("Calculate: ") + error.what());
        return false;
    }
    if (violated == nullptr) {
        return true;
    }
    ui.ShowMessage(ComposeMessage(messages, violated->Message), MessageIcon::Exclamation);
    return false;
}

} // namespace partcalc
