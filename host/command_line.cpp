#include "command_line.h"

#include "exit_status.h"
#include "installed_defaults.h"
#include "util/file_paths.h"

#include <QCommandLineParser>
#include <iostream>

namespace partcalc::host {

namespace {

constexpr const char* kProgram = "partcalc-host";

struct OptionText {
    const char* name;
    const char* value; // empty: a switch
    const char* help;
};

const OptionText kOptions[] = {
    {"profile", "dir",
     "The profile directory the host prepares: Tessaron.INI, and the temp directory \"temp\" "
     "that holds the protocol's session file (default: $XDG_CONFIG_HOME/tessaron, with the "
     "sessions in a private folder of $XDG_RUNTIME_DIR)."},
    {"data", "dir",
     "The data directory Tessaron.INI names (default: the installed sample's; required when the "
     "host stands in no installation)."},
    {"protocol", "name", "The protocol's name (default: DEMO)."},
    {"standard", "standard", "The drawing standard the protocol hands over (default: ISO)."},
    {"language", "language", "The language the protocol hands over (default: EN)."},
    {"datafile", "names", "The sheets' data files without extension, joined by |."},
    {"value", "key=value", "A parameter value in the protocol; give the option once per value."},
    {"recalc", "", "Ask the module for a recalculation."},
    {"continue", "",
     "Go on with the protocol an earlier run left in the profile. Without it every run starts "
     "with a fresh protocol."},
    {"module", "path", "The module to start on the protocol (default: the one beside the host)."},
    {"no-module", "", "Prepare the protocol and print it without starting a module."},
    {"program", "dir",
     "Run the module on an installation of one's own: partcalc.ini, partcalc.msg, partcalc.hlp "
     "and calc.ini from this folder are used in place of the files beside the module (a file "
     "the folder lacks comes from beside the module). The module and its libraries are copied "
     "with them into a private folder and started from there; the folder goes when the host "
     "ends."},
    {"timeout", "seconds", "End the module when it runs longer (default: 120)."},
    {"measure", "answer",
     "Answer every measurement with a length (-1: nothing measured), with never (take it, never "
     "answer), or with off (refuse to measure; the default)."},
    {"measure-delay", "ms", "Wait this long before answering a measurement (default: 100)."},
    {"window", "", "Show a window with the protocols that takes measured lengths."},
    {"serve", "", "Serve the host's objects on the session bus without starting a module."},
    {"help", "", "Show this help and exit."},
    {"version", "", "Show the version and exit."},
};

const char* const kDescription =
    "Plays the CAD host for the module: prepares a protocol in a profile, serves the\n"
    "host's objects on the session bus, starts the module on the protocol and prints\n"
    "what came back.";

QString UsageLine() {
    return QStringLiteral("Usage: %1 [options]\n").arg(QLatin1String(kProgram));
}

// Qt names the program by the path it was started with; the help names it as
// it is installed, since the manual page is made from it.
QString HelpText(const QCommandLineParser& parser) {
    QString text = parser.helpText();
    return UsageLine() + text.mid(text.indexOf(QLatin1Char('\n')) + 1);
}

int Refuse(const QString& error) {
    std::cerr << kProgram << ": " << error.toStdString() << "\n"
              << UsageLine().toStdString() << "Try '" << kProgram
              << " --help' for more information.\n";
    return kExitUsage;
}

std::optional<int> WholeNumber(const QString& text) {
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok ? std::optional(number) : std::nullopt;
}

} // namespace

std::variant<HostOptions, int> ReadCommandLine(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(QString::fromUtf8(kDescription));
    for (const OptionText& option : kOptions) {
        parser.addOption(QCommandLineOption(QString::fromUtf8(option.name),
                                            QString::fromUtf8(option.help),
                                            QString::fromUtf8(option.value)));
    }
    if (!parser.parse(QStringList(QLatin1String(kProgram)) + arguments)) {
        return Refuse(parser.errorText());
    }
    if (parser.isSet(QStringLiteral("help"))) {
        std::cout << HelpText(parser).toStdString();
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        std::cout << kProgram << " " PARTCALC_VERSION "\n";
        return 0;
    }
    if (!parser.positionalArguments().isEmpty()) {
        return Refuse(QStringLiteral("Unexpected argument '%1'.")
                          .arg(parser.positionalArguments().constFirst()));
    }
    const auto text = [&parser](const char* name) {
        return parser.value(QString::fromUtf8(name)).toStdString();
    };
    const auto isSet = [&parser](const char* name) {
        return parser.isSet(QString::fromUtf8(name));
    };

    HostOptions options;
    SessionSetup& setup = options.setup;
    // The module runs elsewhere: folders are handed on as absolute paths.
    if (isSet("profile")) {
        setup.profile = std::filesystem::absolute(text("profile"));
    } else {
        // The user's own profile; its sessions go where no other user can
        // reach them, never into a shared folder.
        setup.profile = DefaultProfile();
        options.privateTemp = true;
    }
    if (isSet("data")) {
        setup.dataDirectory = std::filesystem::absolute(text("data"));
    } else if (const auto data = InstalledSampleData()) {
        setup.dataDirectory = *data;
    } else {
        return Refuse(QStringLiteral("Option '--data' is required: no installed sample."));
    }
    if (isSet("protocol")) {
        setup.protocol = text("protocol");
    }
    if (NameLeavesDirectory(setup.protocol)) {
        return Refuse(QStringLiteral("Option '--protocol': the name '%1' could leave the temp "
                                     "directory.")
                          .arg(QString::fromStdString(setup.protocol)));
    }
    if (isSet("standard")) {
        setup.standard = text("standard");
    }
    if (isSet("language")) {
        setup.language = text("language");
    }
    setup.dataFile = text("datafile");
    for (const QString& value : parser.values(QStringLiteral("value"))) {
        const std::string pair = value.toStdString();
        const auto equals = pair.find('=');
        setup.values.emplace_back(pair.substr(0, equals),
                                  equals == std::string::npos ? "" : pair.substr(equals + 1));
    }
    setup.recalc = isSet("recalc");
    setup.continueProtocol = isSet("continue");
    if (isSet("module")) {
        options.module = text("module");
    } else if (isSet("no-module")) {
        options.module.clear();
    } else if (const auto module = InstalledModule()) {
        options.module = module->string();
    }
    if (isSet("program")) {
        if (options.module.empty()) {
            return Refuse(QStringLiteral("Option '--program' needs '--module'."));
        }
        options.program = std::filesystem::absolute(text("program"));
    }
    // The deadline counts milliseconds in an int.
    struct Number {
        const char* name;
        int* target;
        int most;
    };
    for (const Number& number : {Number{"timeout", &options.timeoutSeconds, 2'000'000},
                                 Number{"measure-delay", &options.measureDelayMs, 2'000'000'000}}) {
        const char* name = number.name;
        if (isSet(name)) {
            const auto given = WholeNumber(parser.value(QString::fromUtf8(name)));
            if (!given || *given < 0 || *given > number.most) {
                return Refuse(QStringLiteral("Option '--%1' needs a whole number, not '%2'.")
                                  .arg(name, parser.value(QString::fromUtf8(name))));
            }
            *number.target = *given;
        }
    }
    if (isSet("measure")) {
        options.measure = text("measure");
    }
    options.window = isSet("window");
    options.serve = isSet("serve");
    return options;
}

} // namespace partcalc::host
