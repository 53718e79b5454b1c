#pragma once

#include "calc/calc_report.h"

#include <string>
#include <vector>

namespace partcalc::calc {

// Every report as plain text: a block per calculation with its entries, its
// computed values with their units and every proof's outcome.
std::string FormatTable(const std::vector<SheetReport>& reports);

// The same as one JSON document (UTF-8; bytes that are not UTF-8 are taken as
// Latin-1).
std::string FormatJson(const std::vector<SheetReport>& reports);

} // namespace partcalc::calc
