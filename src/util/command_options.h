// The command line of the programs without Qt: one table of long options per
// program, read the same way and answered with the same help, version and
// error texts as the Qt programs give through QCommandLineParser.
#pragma once

#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace partcalc {

// `--name` alone, or `--name VALUE` / `--name=VALUE` when `value` names what
// it takes ("file", "dir").
struct CommandOption {
    std::string_view name;
    std::string_view value;
    std::string_view help;
};

// A program's command line. --help and --version need no entry of their own.
struct CommandSyntax {
    std::string_view program;
    std::string_view version;
    std::string_view summary; // what the program does, for --help
    std::span<const CommandOption> options;
    std::string_view details; // after the options: defaults, exit status
};

// The options given, in the order given; a switch holds an empty value.
class CommandArguments {
public:
    void Add(std::string_view name, std::string value);
    bool Has(std::string_view name) const;
    // The value given last, as later options win.
    std::optional<std::string> Value(std::string_view name) const;
    std::vector<std::string> Values(std::string_view name) const;

private:
    std::vector<std::pair<std::string, std::string>> given_;
};

struct ParsedCommandLine {
    enum class Action { Run, Help, Version, Refuse };
    Action action = Action::Run;
    CommandArguments arguments;
    std::string error; // with Refuse: the option at fault and what is wrong
};

ParsedCommandLine ParseCommandLine(const CommandSyntax& syntax,
                                   std::span<const std::string_view> arguments);

std::string UsageLine(const CommandSyntax& syntax);
std::string HelpText(const CommandSyntax& syntax);
std::string VersionText(const CommandSyntax& syntax);

// Prints the help or the version to `out` (0), or the error with the usage
// line to `err` (2); nothing when the program should run.
std::optional<int> AnswerCommandLine(const CommandSyntax& syntax, const ParsedCommandLine& parsed,
                                     std::ostream& out, std::ostream& err);

} // namespace partcalc
