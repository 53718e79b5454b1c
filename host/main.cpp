// Plays the CAD host: prepares a session on an installation, serves the host
// object and the calculation server on the session bus, starts the module on
// the session, and shows the protocol that came back. Scripted from the
// command line for tests and demos, or with a window for a person.
#include "host_objects.h"
#include "host_session.h"
#include "host_window.h"
#include "util/file_paths.h"
#include "util/ini_file.h"

#include <QApplication>
#include <QProcess>
#include <QTimer>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

namespace {

using namespace partcalc::host;

void Usage() {
    std::cerr << "usage: partcalc-host --profile DIR --data DIR [--protocol NAME]\n"
                 "         [--standard S] [--language L] [--datafile NAMES] [--recalc]\n"
                 "         [--value KEY=VALUE]... [--module PATH] [--timeout SECONDS]\n"
                 "         [--measure LENGTH|never|off] [--measure-delay MS] [--window] [--serve]\n"
                 "  --measure LENGTH  answer every measurement with LENGTH (-1: nothing measured)\n"
                 "  --measure never   take the measurement but never answer\n"
                 "  --measure off     refuse to measure\n"
                 "  --window          a window shows the protocols and takes measured lengths\n"
                 "  --serve           serve the bus objects without starting the module\n";
}

struct Options {
    SessionSetup setup;
    std::string module;
    int timeoutSeconds = 120;
    std::string measure = "off";
    int measureDelayMs = 100;
    bool window = false;
    bool serve = false;
};

std::optional<Options> ParseOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto next = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) {
                return std::nullopt;
            }
            return std::string(argv[++i]);
        };
        std::optional<std::string> value;
        if (arg == "--recalc") {
            options.setup.recalc = true;
            continue;
        }
        if (arg == "--window") {
            options.window = true;
            continue;
        }
        if (arg == "--serve") {
            options.serve = true;
            continue;
        }
        if (!(value = next())) {
            return std::nullopt;
        }
        try {
            // The module runs elsewhere: folders are handed on as absolute paths.
            if (arg == "--profile") {
                options.setup.profile = std::filesystem::absolute(*value);
            } else if (arg == "--data") {
                options.setup.dataDirectory = std::filesystem::absolute(*value);
            } else if (arg == "--protocol") {
                options.setup.protocol = *value;
            } else if (arg == "--standard") {
                options.setup.standard = *value;
            } else if (arg == "--language") {
                options.setup.language = *value;
            } else if (arg == "--datafile") {
                options.setup.dataFile = *value;
            } else if (arg == "--value") {
                const auto equals = value->find('=');
                options.setup.values.emplace_back(
                    value->substr(0, equals),
                    equals == std::string::npos ? "" : value->substr(equals + 1));
            } else if (arg == "--module") {
                options.module = *value;
            } else if (arg == "--timeout") {
                options.timeoutSeconds = std::stoi(*value);
            } else if (arg == "--measure") {
                options.measure = *value;
            } else if (arg == "--measure-delay") {
                options.measureDelayMs = std::stoi(*value);
            } else {
                return std::nullopt;
            }
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    if (options.setup.profile.empty() || options.setup.dataDirectory.empty() ||
        partcalc::NameLeavesDirectory(options.setup.protocol)) {
        return std::nullopt;
    }
    return options;
}

void Print(const std::string& text) {
    std::cout << text << std::flush;
}

} // namespace

int main(int argc, char** argv) {
    const std::optional<Options> parsed = ParseOptions(argc, argv);
    if (!parsed) {
        Usage();
        return 2;
    }
    const Options& options = *parsed;
    std::unique_ptr<QCoreApplication> app = options.window
                                                ? std::make_unique<QApplication>(argc, argv)
                                                : std::make_unique<QCoreApplication>(argc, argv);
    try {
        PrepareSession(options.setup);
    } catch (const std::exception& error) {
        std::cerr << "partcalc-host: " << error.what() << "\n";
        return 1;
    }
    Print("Prepared protocol " + options.setup.protocol + " in " +
          TempDirectoryOf(options.setup).string() + "\n");

    const auto writeAnswer = [](const std::string& length) {
        partcalc::WriteIniString("measure.ini", "Measure", "Length", length);
    };
    std::unique_ptr<HostWindow> window;
    if (options.window) {
        window = std::make_unique<HostWindow>(writeAnswer);
        window->show();
    }
    const auto log = [&window](const std::string& text) {
        Print(text + "\n");
        if (window) {
            window->Log(text);
        }
    };

    CBaseObject host;
    host.onShowDialog = [&log](const std::string& protocol) {
        // The module names the protocol; one that could leave the temp
        // directory is not read.
        if (partcalc::NameLeavesDirectory(protocol)) {
            log("Host dialog refused for protocol name " + protocol);
            return;
        }
        log("Host dialog for protocol " + protocol);
        // Indented below the request, apart from the report printed at the end.
        std::string report = FormatReport(protocol, ReadProtocol(protocol));
        for (std::size_t at = 0; at < report.size(); at = report.find('\n', at) + 1) {
            report.insert(at, "  ");
            if (report.find('\n', at) == std::string::npos) {
                break;
            }
        }
        log(report);
    };
    host.onIsMeasure = [&]() -> int {
        if (window) {
            window->AskForLength();
            return 1;
        }
        if (options.measure == "off") {
            log("Measurement refused");
            return 0;
        }
        if (options.measure == "never") {
            log("Measurement taken, never answered");
            return 1;
        }
        log("Measurement answered with " + options.measure);
        const std::string answer = options.measure;
        QTimer::singleShot(options.measureDelayMs, [writeAnswer, answer] { writeAnswer(answer); });
        return 1;
    };
    CalcServerObject server(TempDirectoryOf(options.setup), "VOKCLIP");
    server.log = log;
    RegisterHostObjects(host, server);

    QProcess module;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&] {
        if (module.state() != QProcess::NotRunning) {
            module.kill();
            std::cerr << "partcalc-host: the module did not end within " << options.timeoutSeconds
                      << " s\n";
        } else {
            QCoreApplication::quit();
        }
    });
    QObject::connect(&module, &QProcess::finished, [&] {
        Print(FormatReport(options.setup.protocol, ReadProtocol(options.setup.protocol)));
        if (window) {
            log("The module has ended; close this window to end the host.");
        } else {
            QCoreApplication::quit();
        }
    });
    QObject::connect(&module, &QProcess::errorOccurred, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            std::cerr << "partcalc-host: cannot start " << options.module << "\n";
            QCoreApplication::exit(1);
        }
    });

    if (!options.module.empty() && !options.serve) {
        module.setProcessChannelMode(QProcess::ForwardedChannels);
        module.start(QString::fromStdString(options.module),
                     {QStringLiteral("/C_BASE"), QString::fromStdString(options.setup.protocol)});
        deadline.start(options.timeoutSeconds * 1000);
    } else if (options.serve || window) {
        if (!window) {
            deadline.start(options.timeoutSeconds * 1000);
        }
    } else {
        Print(FormatReport(options.setup.protocol, ReadProtocol(options.setup.protocol)));
        return 0;
    }
    return QCoreApplication::exec();
}
