#pragma once

#include "checker/finding.h"
#include "checker/message_check.h"

namespace partcalc::checker {

// A proof message or an extender caption whose number lies in the module's own
// band: the module's text of that number stands in the same message file, so
// one of the two would take the other's place.
void CheckReservedMessageNumber(int number, const ReferenceSite& site, Findings& findings);

} // namespace partcalc::checker
