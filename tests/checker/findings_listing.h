// The findings as the checker prints them, one a line, for comparing a whole
// report in a test.
#pragma once

#include "checker/finding.h"

#include <string>

namespace partcalc::checker {

inline std::string Listing(const Findings& findings) {
    std::string out;
    for (const Finding& f : findings.Sorted()) {
        out += FormatFinding(f) + "\n";
    }
    return out;
}

} // namespace partcalc::checker
