#pragma once

#include "host_session.h"

#include <QStringList>
#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace partcalc::host {

struct HostOptions {
    SessionSetup setup;
    std::string module;
    // The sessions go into a private folder rather than the profile's.
    bool privateTemp = false;
    // Program files of one's own installation, used in place of the module's.
    std::optional<std::filesystem::path> program;
    int timeoutSeconds = 120;
    std::string measure = "off";
    int measureDelayMs = 100;
    bool window = false;
    bool serve = false;
};

// Reads the host's command line (`arguments` without the program's name).
// Help, version and a wrong command line are answered on standard output or
// standard error; the result is then the exit code.
std::variant<HostOptions, int> ReadCommandLine(const QStringList& arguments);

} // namespace partcalc::host
