// Plays the CAD host from the command line: prepares a session on an
// installation, starts the module on it, and prints the protocol that came
// back.
#include "host_session.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace {

void Usage() {
    std::cerr << "usage: partcalc-host --profile DIR --data DIR [--protocol NAME]\n"
                 "         [--standard S] [--language L] [--datafile NAMES] [--recalc]\n"
                 "         [--value KEY=VALUE]... [--module PATH] [--timeout SECONDS]\n";
}

// Runs the module and waits for it; a module that outlives the timeout is
// stopped. The exit status, or -1 when it had to be stopped.
int RunModule(const std::string& module, const std::string& protocol, int timeoutSeconds) {
    std::string command = "/C_BASE";
    char* argv[] = {const_cast<char*>(module.c_str()), command.data(),
                    const_cast<char*>(protocol.c_str()), nullptr};
    pid_t pid = 0;
    if (::posix_spawn(&pid, module.c_str(), nullptr, nullptr, argv, environ) != 0) {
        std::cerr << "partcalc-host: cannot start " << module << "\n";
        return -1;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    int status = 0;
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid, SIGTERM);
            ::waitpid(pid, &status, 0);
            std::cerr << "partcalc-host: the module did not end within " << timeoutSeconds
                      << " s\n";
            return -1;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

int main(int argc, char** argv) {
    partcalc::host::SessionSetup setup;
    std::string module;
    int timeout = 120;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                Usage();
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--profile") {
            setup.profile = next();
        } else if (arg == "--data") {
            setup.dataDirectory = next();
        } else if (arg == "--protocol") {
            setup.protocol = next();
        } else if (arg == "--standard") {
            setup.standard = next();
        } else if (arg == "--language") {
            setup.language = next();
        } else if (arg == "--datafile") {
            setup.dataFile = next();
        } else if (arg == "--recalc") {
            setup.recalc = true;
        } else if (arg == "--value") {
            const std::string pair = next();
            const auto equals = pair.find('=');
            setup.values.emplace_back(pair.substr(0, equals),
                                      equals == std::string::npos ? "" : pair.substr(equals + 1));
        } else if (arg == "--module") {
            module = next();
        } else if (arg == "--timeout") {
            timeout = std::stoi(next());
        } else {
            Usage();
            return 2;
        }
    }
    if (setup.profile.empty() || setup.dataDirectory.empty()) {
        Usage();
        return 2;
    }
    try {
        partcalc::host::PrepareSession(setup);
    } catch (const std::exception& error) {
        std::cerr << "partcalc-host: " << error.what() << "\n";
        return 1;
    }
    std::cout << "Prepared protocol " << setup.protocol << " in "
              << partcalc::host::TempDirectoryOf(setup).string() << "\n";
    if (!module.empty()) {
        RunModule(module, setup.protocol, timeout);
    }
    std::cout << partcalc::host::FormatReport(setup.protocol,
                                              partcalc::host::ReadProtocol(setup.protocol));
    return 0;
}
