#pragma once

#include "checker/finding.h"
#include "checker/proof_file_check.h"
#include "session/message_table.h"

#include <optional>
#include <string_view>

namespace partcalc::checker {

// The letter a caption marks with "&" as its access key, in lower case; none
// without one ("&&" stands for a plain "&").
std::optional<char> AccessLetter(std::string_view caption);

// Warns about a button caption of the sheet whose access key another control
// shown with it already takes: a menu of the menu bar, the check or the
// confirm button, or an earlier button of the sheet. Only one of them answers
// the key.
void CheckAccessKeys(const ProofFile& proofs, const MessageTable& messages, Findings& findings);

} // namespace partcalc::checker
