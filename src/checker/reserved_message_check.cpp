#include "checker/reserved_message_check.h"

#include "session/messages.h"

#include <string>

namespace partcalc::checker {

void CheckReservedMessageNumber(int number, const ReferenceSite& site, Findings& findings) {
    if (!IsModuleMessageNumber(number)) {
        return;
    }
    findings.Warning(site.file, site.line,
                     site.what + ": message " + std::to_string(number) +
                         " belongs to the module (" + std::to_string(kModuleMessagesFirst) +
                         " and up): the module's text and this one would replace each other; "
                         "take a number below " +
                         std::to_string(kModuleMessagesFirst));
}

} // namespace partcalc::checker
