// Checks of the data file forms that choose table rows by a range of a key and
// compute helpers: what the library accepts but what most likely is not meant.
#pragma once

#include "checker/finding.h"

#include <string>
#include <string_view>

namespace partcalc::checker {

// Reads the data file's text (one the library accepted) and reports: a key
// cell that reads like a range but is none, a range that holds no value, two
// rows whose ranges share a value (the later never gets it), a range in a text
// key column (compared as text), a helper that nothing uses, and a helper named
// after a column that a lookup reads (which makes that column a key).
void CheckDataFormat(const std::string& file, Findings& findings);

// The same, on the text itself; `file` names it in the findings.
void CheckDataFormatText(std::string_view text, const std::string& file, Findings& findings);

} // namespace partcalc::checker
