// partcalc-check: reports the mistakes of a catalogue installation that the
// module itself forgives silently, each with its file and line.

#include "checker/finding.h"
#include "checker/installation_check.h"
#include "util/command_options.h"
#include "util/file_paths.h"
#include "util/settings_layers.h"

#include <array>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace partcalc;
using namespace partcalc::checker;

constexpr std::array kOptions = {
    CommandOption{"sheet-list", "file",
                  "The sheet list (default: the site's /etc/partcalc/partcalc.ini, else "
                  "partcalc.ini beside the module)."},
    CommandOption{"profile", "dir",
                  "The profile directory whose Tessaron.INI names the data directory (default: "
                  "$TESSARON_HOME, $XDG_CONFIG_HOME/tessaron, ~/.config/tessaron)."},
    CommandOption{"messages", "file",
                  "The message file (default: beside the sheet list, named like it with "
                  "\".msg\"; partcalc.msg beside the module when the sheet list is the "
                  "default)."},
    CommandOption{"standard", "standard", "The drawing standard whose tables are read."},
    CommandOption{"language", "language", "The language the texts are read in."},
    CommandOption{"strict", {}, "Warnings make the exit status 1."},
    CommandOption{"json", {}, "The findings as JSON."},
};

constexpr CommandSyntax kSyntax{
    "partcalc-check",
    PARTCALC_VERSION,
    "Reports the mistakes of a catalogue installation that the module forgives silently: "
    "the sheet list, the data and proof files of the data directory and the message file, "
    "each with its file and line.",
    kOptions,
    {},
    "Exit status: 0 clean, 1 warnings with --strict, 2 errors or a wrong command line."};

struct Arguments {
    CheckOptions options;
    std::optional<std::string> profile;
    bool strict = false;
    bool json = false;
};

Arguments ArgumentsOf(const CommandArguments& given) {
    Arguments parsed;
    parsed.options.sheetList = given.Value("sheet-list").value_or("");
    parsed.profile = given.Value("profile");
    parsed.options.messageFile = given.Value("messages").value_or("");
    parsed.options.standard = given.Value("standard").value_or("");
    parsed.options.language = given.Value("language").value_or("");
    parsed.strict = given.Has("strict");
    parsed.json = given.Has("json");
    return parsed;
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    const ParsedCommandLine commandLine = ParseCommandLine(kSyntax, args);
    if (const auto exitCode = AnswerCommandLine(kSyntax, commandLine, std::cout, std::cerr)) {
        return *exitCode;
    }
    Arguments parsed = ArgumentsOf(commandLine.arguments);
    if (parsed.profile) {
        // The module finds Tessaron.INI through this variable; the loading
        // code the checker shares reads it the same way.
        ::setenv("TESSARON_HOME", parsed.profile->c_str(), 1);
    }
    if (parsed.options.sheetList.empty()) {
        parsed.options.sheetList = SiteOrProgramFile(ProgramDirectory(), "partcalc.ini");
        // The site's sheet list stands in /etc, the messages stay beside
        // the module.
        if (parsed.options.messageFile.empty()) {
            parsed.options.messageFile =
                ResolveCaseInsensitive(ProgramDirectory() / "partcalc.msg");
        }
    }
    const Findings findings = CheckInstallation(parsed.options);
    if (parsed.json) {
        std::cout << FormatJson(findings);
    } else {
        for (const Finding& finding : findings.Sorted()) {
            std::cout << FormatFinding(finding) << "\n";
        }
        std::cout << Summary(findings) << "\n";
    }
    return ExitStatus(findings, parsed.strict);
}
