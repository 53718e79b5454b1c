#pragma once

#include "catalog/data_binding.h"
#include "checker/finding.h"
#include "checker/library_texts.h"
#include "checker/sheet_facts.h"

#include <cstdint>
#include <string>

namespace partcalc::checker {

struct DataFileSession {
    DataLibrary& data;
    const LibraryTexts& texts;
    std::int16_t& status; // the wrappers' status variable
    std::int16_t handle = 0;
    std::string standard; // empty: the standard was not given, tables are not judged
    std::string language; // empty: the language was not given, texts are not judged
};

// Sets the data file as the module does and reads what the module reads of
// it: the library's refusal with its reason, names and texts longer than the
// module's buffers, names equal ignoring case, defaults a strict list does not
// hold, a missing picture or tab image, tables missing for the standard, texts
// missing for the language, values that cannot be computed from the defaults.
// `path` is what the module hands the library.
SheetFacts CheckDataFile(const DataFileSession& session, const std::string& path,
                         Findings& findings);

// A reason of the library, "file:line: text" or "file: text", as a finding.
Finding FindingFromReason(const std::string& reason, const std::string& fallbackFile,
                          Severity severity, std::string_view prefix = "");

} // namespace partcalc::checker
