// Programs started by the fault tests: their output goes to files, their end
// is awaited with a bound, and whatever still runs when the object goes is
// killed, so a hung program never hangs the test.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

namespace partcalc::faults {

// Changes to the test's own environment: a value sets the variable, none
// removes it.
using EnvironmentChanges = std::vector<std::pair<std::string, std::optional<std::string>>>;

struct ChildEnd {
    bool ended = false;  // false: still running at the deadline (then killed)
    bool exited = false; // ended by exit() rather than a signal
    int exitCode = -1;   // when exited
    int signal = 0;      // when killed by a signal
    std::string Describe() const;
};

class ChildProcess {
public:
    // Starts `argv` with the test's environment and `changes`; standard output
    // and error go to `output` and `errors` (created or truncated).
    ChildProcess(const std::vector<std::string>& argv, const EnvironmentChanges& changes,
                 const std::filesystem::path& output, const std::filesystem::path& errors);
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;
    ~ChildProcess();

    bool Started() const { return pid_ > 0; }
    bool Running();
    void Signal(int signal);
    // Waits for the end; past the deadline the program is killed and `ended`
    // is false.
    ChildEnd Wait(std::chrono::milliseconds deadline);

private:
    bool Reap(int options);

    pid_t pid_ = -1;
    std::optional<ChildEnd> end_;
};

// Runs a program to its end (or the deadline) and gives how it ended.
ChildEnd RunToEnd(const std::vector<std::string>& argv, const EnvironmentChanges& changes,
                  const std::filesystem::path& output, const std::filesystem::path& errors,
                  std::chrono::milliseconds deadline);

// Lines a sanitizer writes when it finds a fault; empty when there are none.
std::string SanitizerReport(const std::string& errors);

} // namespace partcalc::faults
