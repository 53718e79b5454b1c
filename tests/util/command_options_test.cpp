/*
 * Exercises command-line parsing and answering against a small syntax of a repeatable valued
 * option, a single valued option and a flag. It covers how values attach, which mistakes are
 * refused with which message, and the output and exit code for help, version and errors. It also
 * checks how the help text lays out and wraps descriptions.
 */
#include "util/command_options.h"

#include <array>
#include <gtest/gtest.h>
#include <sstream>

namespace partcalc {
namespace {

// An option with an empty value name is a flag and refuses an attached value; the others need one.
constexpr std::array kOptions = {
    CommandOption{"profile", "dir", "The profile directory."},
    CommandOption{"value", "key=value", "A value; give it again for more."},
    CommandOption{"strict", {}, "Warnings fail too."},
};
// Program name, version, one-line summary, options and closing text, as HelpText and the version
// line print them.
const CommandSyntax kSyntax{"tool", "1.2.3", "Does one thing.", kOptions, "Exit status: 0."};

ParsedCommandLine Parse(std::vector<std::string_view> arguments) {
    return ParseCommandLine(kSyntax, arguments);
}

TEST(CommandOptions, ValuesComeSeparateOrAttachedAndTheLastOneWins) {
    // Trace: "/a" comes as a separate argument, "d=12" is split at the first '=' only, and
    // "--profile=" later replaces "/a" with an empty value. "--x" is taken as the value of the
    // preceding --value even though it looks like an option.
    const ParsedCommandLine parsed = Parse({"--profile", "/a", "--value=d=12", "--strict",
                                            "--value", "l=45", "--profile=", "--value", "--x"});
    ASSERT_EQ(parsed.action, ParsedCommandLine::Action::Run) << parsed.error;
    EXPECT_EQ(parsed.arguments.Value("profile"), "") << "an attached empty value is a value";
    EXPECT_TRUE(parsed.arguments.Has("strict"));
    EXPECT_FALSE(parsed.arguments.Has("help"));
    // Values keeps every occurrence in order, while Value gives only the last, as the profile
    // result shows.
    EXPECT_EQ(parsed.arguments.Values("value"), (std::vector<std::string>{"d=12", "l=45", "--x"}));
    EXPECT_EQ(parsed.arguments.Value("missing"), std::nullopt);
}

TEST(CommandOptions, MistakesAreRefusedNamingTheOption) {
    struct Case {
        std::vector<std::string_view> arguments;
        std::string error;
    };
    // Only "--name" forms are options. A single dash, a bare "--" or a word after the options is a
    // positional argument, and the syntax takes none. A valued option at the end with nothing
    // after it is refused.
    const Case cases[] = {
        {{"--profil", "/a"}, "unknown option '--profil'"},
        {{"-profile", "/a"}, "unexpected argument '-profile'"},
        {{"-h"}, "unexpected argument '-h'"},
        {{"--strict", "extra"}, "unexpected argument 'extra'"},
        {{"--"}, "unexpected argument '--'"},
        {{"--strict=1"}, "option '--strict' takes no value"},
        {{"--help=yes"}, "option '--help' takes no value"},
        {{"--strict", "--profile"}, "option '--profile' needs a value <dir>"},
        // A mistake after --help still refuses: the line as a whole is wrong.
        {{"--help", "--bogus"}, "unknown option '--bogus'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        const ParsedCommandLine parsed = Parse(c.arguments);
        EXPECT_EQ(parsed.action, ParsedCommandLine::Action::Refuse);
        EXPECT_EQ(parsed.error, c.error);
    }
}

TEST(CommandOptions, AnswersHelpVersionAndMistakesWithTheirExitCodes) {
    struct Case {
        std::vector<std::string_view> arguments;
        std::optional<int> exitCode;
        std::string out;
        std::string err;
    };
    // A line that parses runs, so no exit code and no output. With both --version and --help only
    // the version is printed, and a flag before --help does not stop the help. A mistake exits
    // with 2 and writes the program-prefixed error, the usage and a hint to the error stream only.
    const Case cases[] = {
        {{"--strict"}, std::nullopt, "", ""},
        {{"--version", "--help"}, 0, "tool 1.2.3\n", ""},
        {{"--strict", "--help"}, 0, HelpText(kSyntax), ""},
        {{"--nope"},
         2,
         "",
         "tool: unknown option '--nope'\nUsage: tool [options]\n"
         "Try 'tool --help' for more information.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.empty() ? "" : c.arguments[0]);
        std::ostringstream out;
        std::ostringstream err;
        EXPECT_EQ(AnswerCommandLine(kSyntax, Parse(c.arguments), out, err), c.exitCode);
        EXPECT_EQ(out.str(), c.out);
        EXPECT_EQ(err.str(), c.err);
    }
}

TEST(CommandOptions, HelpListsEveryOptionAlignedAndWrapped) {
    const std::array options = {
        CommandOption{"sheet-list", "file", "The sheet list."},
        CommandOption{"json",
                      {},
                      std::string_view("Findings as JSON, one object per finding, "
                                       "with file, line, severity and text, for "
                                       "editors and scripts.")},
    };
    const CommandSyntax syntax{"check", "1", "Checks.", options, "Exit status: 0 clean."};
    EXPECT_EQ(HelpText(syntax),
              "Usage: check [options]\n"
              "Checks.\n"
              "\n"
              "Options:\n"
              "  --sheet-list <file>  The sheet list.\n"
              "  --json               Findings as JSON, one object per finding, with file,\n"
              "                       line, severity and text, for editors and scripts.\n"
              "  --help               Show this help and exit.\n"
              "  --version            Show the version and exit.\n"
              "\n"
              "Exit status: 0 clean.\n");
}

} // namespace
} // namespace partcalc
