// Plays the CAD host: prepares a session on an installation, serves the host
// object and the calculation server on the session bus, starts the module on
// the session, and shows the protocol that came back. Scripted from the
// command line for tests and demos, or with a window for a person.
#include "command_line.h"
#include "exit_status.h"
#include "host_objects.h"
#include "host_session.h"
#include "host_window.h"
#include "installed_defaults.h"
#include "program_folder.h"
#include "util/file_paths.h"
#include "util/ini_file.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace {

using namespace partcalc::host;

void Print(const std::string& text) {
    std::cout << text << std::flush;
}

} // namespace

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    const std::variant<HostOptions, int> parsed = ReadCommandLine(arguments);
    if (const int* exitCode = std::get_if<int>(&parsed)) {
        return *exitCode;
    }
    HostOptions options = std::get<HostOptions>(parsed);
    std::unique_ptr<QCoreApplication> app = options.window
                                                ? std::make_unique<QApplication>(argc, argv)
                                                : std::make_unique<QCoreApplication>(argc, argv);
    if (options.window) {
        QGuiApplication::setDesktopFileName(QStringLiteral("partcalc-host"));
        QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("partcalc-host")));
    }
    try {
        if (options.privateTemp) {
            options.setup.tempDirectory = DefaultTempDirectory();
        }
        PrepareSession(options.setup);
    } catch (const std::exception& error) {
        std::cerr << "partcalc-host: " << error.what() << "\n";
        return kExitNoOutcome;
    }
    Print("Prepared protocol " + options.setup.protocol + " in " +
          TempDirectoryOf(options.setup).string() + "\n");
    std::string modulePath = options.module;
    std::optional<StagedProgram> staged;
    if (options.program) {
        try {
            staged.emplace(modulePath, *options.program);
        } catch (const std::exception& error) {
            std::cerr << "partcalc-host: " << error.what() << "\n";
            return kExitNoOutcome;
        }
        modulePath = staged->Module().string();
        Print("Program files of the module in " + staged->Module().parent_path().string() + ":\n");
        for (const std::string& source : staged->Sources()) {
            Print("  " + source + "\n");
        }
    }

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
    // The module's outcome, read from the protocol once it has ended.
    int outcome = kExitNoOutcome;
    bool timedOut = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&] {
        if (module.state() != QProcess::NotRunning) {
            timedOut = true;
            module.kill();
            std::cerr << "partcalc-host: the module did not end within " << options.timeoutSeconds
                      << " s\n";
        } else {
            QCoreApplication::quit();
        }
    });
    QObject::connect(&module, &QProcess::finished, [&] {
        const ProtocolReport report = ReadProtocol(options.setup.protocol);
        Print(FormatReport(options.setup.protocol, report));
        outcome = timedOut ? kExitNoOutcome : ExitStatusOf(report);
        if (window) {
            log("The module has ended; close this window to end the host.");
        } else {
            QCoreApplication::exit(outcome);
        }
    });
    QObject::connect(&module, &QProcess::errorOccurred, [&](QProcess::ProcessError error) {
        if (error == QProcess::FailedToStart) {
            std::cerr << "partcalc-host: cannot start " << modulePath << "\n";
            QCoreApplication::exit(kExitNoOutcome);
        }
    });

    if (!options.module.empty() && !options.serve) {
        module.setProcessChannelMode(QProcess::ForwardedChannels);
        if (staged) {
            // The site's sheet list in /etc would stand in for the own one:
            // the own program folder is the site as well.
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert(QStringLiteral("PARTCALC_SITE_CONFIG"),
                               QString::fromStdString(staged->Module().parent_path().string()));
            module.setProcessEnvironment(environment);
        }
        module.start(QString::fromStdString(modulePath),
                     {QStringLiteral("/C_BASE"), QString::fromStdString(options.setup.protocol)});
        deadline.start(options.timeoutSeconds * 1000);
    } else if (options.serve || window) {
        if (!window) {
            deadline.start(options.timeoutSeconds * 1000);
        }
    } else {
        Print(FormatReport(options.setup.protocol, ReadProtocol(options.setup.protocol)));
        return kExitConfirmed;
    }
    const int status = QCoreApplication::exec();
    // With a window the host outlives the module; its status is still the
    // module's outcome. Serving alone has none to give.
    if (options.serve || options.module.empty()) {
        return status;
    }
    return window && status == 0 ? outcome : status;
}
