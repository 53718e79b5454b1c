// partcalc-check: reports the mistakes of a catalogue installation that the
// module itself forgives silently, each with its file and line.

#include "checker/finding.h"
#include "checker/installation_check.h"
#include "util/file_paths.h"

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace partcalc;
using namespace partcalc::checker;

constexpr std::string_view kUsage =
    "usage: partcalc-check [--sheet-list FILE] [--profile DIR] [--messages FILE]\n"
    "                      [--standard S] [--language L] [--strict] [--json]\n"
    "\n"
    "Checks the sheet list (default: partcalc.ini beside the module), the data and proof\n"
    "files of Tessaron.INI's data directory (profile directory: --profile, else\n"
    "$TESSARON_HOME, $XDG_CONFIG_HOME/tessaron, ~/.config/tessaron) and the message file\n"
    "(default: beside the sheet list, named like it with \".msg\").\n"
    "Exit status: 0 clean, 1 warnings with --strict, 2 errors.\n";

struct Arguments {
    CheckOptions options;
    std::optional<std::string> profile;
    bool strict = false;
    bool json = false;
    bool help = false;
};

std::optional<Arguments> Parse(const std::vector<std::string_view>& args) {
    Arguments parsed;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= args.size()) {
                return std::nullopt;
            }
            return std::string(args[++i]);
        };
        std::optional<std::string> v;
        if (arg == "--strict") {
            parsed.strict = true;
        } else if (arg == "--json") {
            parsed.json = true;
        } else if (arg == "--help" || arg == "-h") {
            parsed.help = true;
        } else if (arg == "--sheet-list" && (v = value())) {
            parsed.options.sheetList = *v;
        } else if (arg == "--profile" && (v = value())) {
            parsed.profile = *v;
        } else if (arg == "--messages" && (v = value())) {
            parsed.options.messageFile = *v;
        } else if (arg == "--standard" && (v = value())) {
            parsed.options.standard = *v;
        } else if (arg == "--language" && (v = value())) {
            parsed.options.language = *v;
        } else {
            std::cerr << "partcalc-check: unknown option or missing value: " << arg << "\n";
            return std::nullopt;
        }
    }
    return parsed;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    auto parsed = Parse(args);
    if (!parsed) {
        std::cerr << kUsage;
        return 2;
    }
    if (parsed->help) {
        std::cout << kUsage;
        return 0;
    }
    if (parsed->profile) {
        // The module finds Tessaron.INI through this variable; the loading
        // code the checker shares reads it the same way.
        ::setenv("TESSARON_HOME", parsed->profile->c_str(), 1);
    }
    if (parsed->options.sheetList.empty()) {
        parsed->options.sheetList = ProgramDirectory() / "partcalc.ini";
    }
    const Findings findings = CheckInstallation(parsed->options);
    if (parsed->json) {
        std::cout << FormatJson(findings);
    } else {
        for (const Finding& finding : findings.Sorted()) {
            std::cout << FormatFinding(finding) << "\n";
        }
        std::cout << Summary(findings) << "\n";
    }
    return ExitStatus(findings, parsed->strict);
}
