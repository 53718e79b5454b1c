#pragma once

#include "calc/calculator.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace partcalc::calc {

// The command line of partcalc-calc.
struct CalcOptions {
    std::optional<std::string> program; // the program folder
    std::optional<std::string> profile; // the folder of Tessaron.INI
    std::optional<std::string> sheet;
    std::vector<GivenEntry> entries;
    std::vector<std::string> protocols;
    std::string standard = "ISO";
    std::string language = "EN";
    bool json = false;
    bool store = false;
    bool help = false;
    bool version = false;
};

extern const std::string_view kCalcUsage;

// The options, or why the command line is refused.
struct ParsedOptions {
    CalcOptions options;
    std::optional<std::string> error;
};
ParsedOptions ParseCalcOptions(const std::vector<std::string_view>& args);

} // namespace partcalc::calc
