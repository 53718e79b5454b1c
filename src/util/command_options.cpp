#include "util/command_options.h"

#include <algorithm>
#include <ostream>

namespace partcalc {

namespace {

constexpr std::string_view kHelp = "help";
constexpr std::string_view kVersion = "version";
constexpr std::size_t kLineWidth = 79;

const CommandOption* Find(const CommandSyntax& syntax, std::string_view name) {
    const auto found =
        std::find_if(syntax.options.begin(), syntax.options.end(),
                     [&](const CommandOption& option) { return option.name == name; });
    return found == syntax.options.end() ? nullptr : &*found;
}

std::string Quoted(std::string_view text) {
    return "'" + std::string(text) + "'";
}

ParsedCommandLine Refused(std::string error) {
    ParsedCommandLine parsed;
    parsed.action = ParsedCommandLine::Action::Refuse;
    parsed.error = std::move(error);
    return parsed;
}

std::string Column(const CommandOption& option) {
    std::string column = "--" + std::string(option.name);
    if (!option.value.empty()) {
        column += " <" + std::string(option.value) + ">";
    }
    return column;
}

// Words of `text` from column `indent` on, broken before the line width.
std::string Wrapped(std::string_view text, std::size_t indent) {
    std::string wrapped;
    std::size_t column = indent;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string_view word = text.substr(at, end - at);
        if (column > indent && column + 1 + word.size() > kLineWidth) {
            wrapped += "\n" + std::string(indent, ' ');
            column = indent;
        } else if (column > indent) {
            wrapped += ' ';
            ++column;
        }
        wrapped += word;
        column += word.size();
        at = end + 1;
    }
    return wrapped;
}

} // namespace

void CommandArguments::Add(std::string_view name, std::string value) {
    given_.emplace_back(std::string(name), std::move(value));
}

bool CommandArguments::Has(std::string_view name) const {
    return std::any_of(given_.begin(), given_.end(),
                       [&](const auto& given) { return given.first == name; });
}

std::optional<std::string> CommandArguments::Value(std::string_view name) const {
    const auto found = std::find_if(given_.rbegin(), given_.rend(),
                                    [&](const auto& given) { return given.first == name; });
    return found == given_.rend() ? std::nullopt : std::optional(found->second);
}

std::vector<std::string> CommandArguments::Values(std::string_view name) const {
    std::vector<std::string> values;
    for (const auto& [given, value] : given_) {
        if (given == name) {
            values.push_back(value);
        }
    }
    return values;
}

ParsedCommandLine ParseCommandLine(const CommandSyntax& syntax,
                                   std::span<const std::string_view> arguments) {
    ParsedCommandLine parsed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (!argument.starts_with("--") || argument.size() == 2) {
            return Refused("unexpected argument " + Quoted(argument));
        }
        const std::size_t equals = argument.find('=');
        const std::string_view name =
            equals == std::string_view::npos ? argument.substr(2) : argument.substr(2, equals - 2);
        std::optional<std::string> attached;
        if (equals != std::string_view::npos) {
            attached = std::string(argument.substr(equals + 1));
        }
        const std::string shown = "--" + std::string(name);
        if (name == kHelp || name == kVersion) {
            if (attached) {
                return Refused("option " + Quoted(shown) + " takes no value");
            }
            // The first of the two wins, as the program ends with it.
            if (parsed.action == ParsedCommandLine::Action::Run) {
                parsed.action = name == kHelp ? ParsedCommandLine::Action::Help
                                              : ParsedCommandLine::Action::Version;
            }
            continue;
        }
        const CommandOption* option = Find(syntax, name);
        if (option == nullptr) {
            return Refused("unknown option " + Quoted(shown));
        }
        if (option->value.empty()) {
            if (attached) {
                return Refused("option " + Quoted(shown) + " takes no value");
            }
            parsed.arguments.Add(name, {});
        } else if (attached) {
            parsed.arguments.Add(name, std::move(*attached));
        } else if (i + 1 < arguments.size()) {
            parsed.arguments.Add(name, std::string(arguments[++i]));
        } else {
            return Refused("option " + Quoted(shown) + " needs a value <" +
                           std::string(option->value) + ">");
        }
    }
    return parsed;
}

std::string UsageLine(const CommandSyntax& syntax) {
    return "Usage: " + std::string(syntax.program) + " [options]\n";
}

std::string HelpText(const CommandSyntax& syntax) {
    const CommandOption help{kHelp, {}, "Show this help and exit."};
    const CommandOption version{kVersion, {}, "Show the version and exit."};
    std::vector<const CommandOption*> all;
    for (const CommandOption& option : syntax.options) {
        all.push_back(&option);
    }
    all.push_back(&help);
    all.push_back(&version);
    std::size_t width = 0;
    for (const CommandOption* option : all) {
        width = std::max(width, Column(*option).size());
    }
    const std::size_t indent = 2 + width + 2;

    std::string text = UsageLine(syntax) + Wrapped(syntax.summary, 0) + "\n\nOptions:\n";
    for (const CommandOption* option : all) {
        std::string column = Column(*option);
        column.resize(width, ' ');
        text += "  " + column + "  " + Wrapped(option->help, indent) + "\n";
    }
    if (!syntax.details.empty()) {
        text += "\n" + std::string(syntax.details);
        if (!syntax.details.ends_with('\n')) {
            text += "\n";
        }
    }
    return text;
}

std::string VersionText(const CommandSyntax& syntax) {
    return std::string(syntax.program) + " " + std::string(syntax.version) + "\n";
}

std::optional<int> AnswerCommandLine(const CommandSyntax& syntax, const ParsedCommandLine& parsed,
                                     std::ostream& out, std::ostream& err) {
    switch (parsed.action) {
    case ParsedCommandLine::Action::Run:
        return std::nullopt;
    case ParsedCommandLine::Action::Help:
        out << HelpText(syntax);
        return 0;
    case ParsedCommandLine::Action::Version:
        out << VersionText(syntax);
        return 0;
    case ParsedCommandLine::Action::Refuse:
        break;
    }
    err << syntax.program << ": " << parsed.error << "\n"
        << UsageLine(syntax) << "Try '" << syntax.program << " --help' for more information.\n";
    return 2;
}

} // namespace partcalc
