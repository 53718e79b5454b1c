#pragma once

#include "catalog/sheet_model.h"
#include "util/ini_document.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace partcalc::checker {

// What the checks of a proof file need to know about its sheet.
struct SheetFacts {
    // The parameters and computed values as the module keys them (the first
    // of two equal names only).
    Sheet sheet;
    // False when the data library refused the data file: then nothing can be
    // said about the names a proof file uses.
    bool namesKnown = false;
    std::string dataFile;            // for findings about rows
    std::vector<int> parameterLines; // line of parameter k's section at [k - 1]; 0 unknown
    // The data file as text, for what the library's answers do not show
    // (tables, formulas); null when it cannot be read.
    std::shared_ptr<const IniDocument> dataDocument;
    std::vector<IniDocument::SectionAt> dataLayout;
};

// The parameters a derived quantity ("p", "l2max", "h1", "h2", any case)
// reads, in the order the module reads them; empty for any other name. Found
// by running the module's own calculation on a probe sheet.
std::vector<std::string> DerivedQuantityInputs(std::string_view name);

} // namespace partcalc::checker
