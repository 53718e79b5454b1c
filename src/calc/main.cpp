// partcalc-calc: the module's loading, proofs and computed values without a
// window, for catalogue authors and for hosts that recalculate their parts.

#include "calc/calc_options.h"
#include "calc/calculator.h"
#include "calc/report_format.h"
#include "util/file_paths.h"
#include "util/settings_layers.h"

#include <cstdlib>
#include <iostream>
#include <string_view>
#include <vector>

using namespace partcalc;
using namespace partcalc::calc;

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const CalcCommandLine parsed = ParseCalcCommandLine(args);
    if (const auto exitCode =
            AnswerCommandLine(kCalcSyntax, parsed.commandLine, std::cout, std::cerr)) {
        return *exitCode;
    }
    const CalcOptions& options = parsed.options;
    if (options.profile) {
        // The ini layer finds Tessaron.INI through this variable, as the module does.
        ::setenv("TESSARON_HOME", options.profile->c_str(), 1);
    }

    CalcInstallation installation;
    if (options.program) {
        installation.programDirectory = *options.program;
    } else {
        // The installed sheet list, or the site's in its place.
        installation.programDirectory = ProgramDirectory();
        installation.sheetList = SiteOrProgramFile(ProgramDirectory(), "partcalc.ini");
    }
    Calculator calculator(installation);
    std::vector<SheetReport> reports;
    if (options.sheet) {
        reports.push_back(calculator.CalculateSheet(*options.sheet, options.entries,
                                                    options.standard, options.language));
    }
    for (const std::string& protocol : options.protocols) {
        reports.push_back(calculator.CalculateProtocol(protocol, options.store));
    }

    std::cout << (options.json ? FormatJson(reports) : FormatTable(reports));
    for (const SheetReport& report : reports) {
        if (report.error) {
            std::cerr << "partcalc-calc: "
                      << (report.protocol ? "protocol " + *report.protocol + ": " : "")
                      << *report.error << "\n";
        }
    }
    return ExitCodeOf(WorstStatus(reports));
}
