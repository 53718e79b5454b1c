/*
 * Starts a test program with posix_spawn in its own process group, with stdin from /dev/null and
 * stdout and stderr sent to files. Running, Signal, Wait and the destructor all go through Reap.
 * Reap first looks at the child without reaping it, then kills whatever is left in its group, then
 * reaps it once and keeps the result in end_. Later calls read that cached result. RunToEnd wraps
 * one start and one bounded wait, and SanitizerReport picks sanitizer lines from the saved errors.
 */
#include "faults/child_process.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace partcalc::faults {

namespace {

// Copies environ into a map sorted by name, so a later duplicate wins and entries without '=' are
// dropped. It then applies the changes in order. For example, {"QT_QPA_PLATFORM", "offscreen"}
// sets or overrides that variable, and a nullopt removes it.
std::vector<std::string> Environment(const EnvironmentChanges& changes) {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string text = *entry;
        const auto equals = text.find('=');
        if (equals != std::string::npos) {
            variables[text.substr(0, equals)] = text.substr(equals + 1);
        }
    }
    for (const auto& [name, value] : changes) {
        if (value) {
            variables[name] = *value;
        } else {
            variables.erase(name);
        }
    }
    std::vector<std::string> result;
    for (const auto& [name, value] : variables) {
        result.push_back(name + "=" + value);
    }
    return result;
}

// The pointers point into texts, which must neither change nor be destroyed while they are in use;
// the closing null is the end mark that exec-style calls need.
std::vector<char*> Pointers(std::vector<std::string>& texts) {
    std::vector<char*> pointers;
    for (auto& text : texts) {
        pointers.push_back(text.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

std::string ChildEnd::Describe() const {
    std::ostringstream text;
    if (!ended) {
        text << "still running at the deadline";
    } else if (exited) {
        text << "exit code " << exitCode;
    } else {
        text << "signal " << signal << " (" << ::strsignal(signal) << ")";
    }
    return text.str();
}

ChildProcess::ChildProcess(const std::vector<std::string>& argv, const EnvironmentChanges& changes,
                           const std::filesystem::path& output,
                           const std::filesystem::path& errors) {
    // Copied because Pointers needs modifiable strings.
    std::vector<std::string> arguments = argv;
    std::vector<std::string> environment = Environment(changes);
    std::vector<char*> argp = Pointers(arguments);
    std::vector<char*> envp = Pointers(environment);

    posix_spawn_file_actions_t actions;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    ::posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ::posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                       O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Its own process group, so that what it starts can be ended with it.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    ::posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    // If the spawn fails, pid_ stays -1: Started is false, Reap reports an end, and Running,
    // Signal and Wait do nothing.
    if (::posix_spawn(&pid, argp[0], &actions, &attributes, argp.data(), envp.data()) == 0) {
        pid_ = pid;
    }
    ::posix_spawnattr_destroy(&attributes);
    ::posix_spawn_file_actions_destroy(&actions);
}

// Signal kills only the child; Reap then kills the rest of its group.
ChildProcess::~ChildProcess() {
    if (Running()) {
        Signal(SIGKILL);
        Reap(0);
    }
}

// Returns true when the child has ended and has been reaped, or was never started. Returns false
// while it still runs, which only WNOHANG can show.
bool ChildProcess::Reap(int options) {
    if (end_ || pid_ <= 0) {
        return true;
    }
    // Looked at first without reaping: while the program is not reaped its id
    // cannot be reused, so its group is still its own to end.
    siginfo_t info{};
    int got = -1;
    do {
        got = ::waitid(P_PID, static_cast<id_t>(pid_), &info, WEXITED | WNOWAIT | options);
    } while (got < 0 && errno == EINTR);
    // With WNOHANG and no change, waitid returns 0 but leaves si_pid at the zero it was set to,
    // which reads as still running.
    if (got != 0 || info.si_pid != pid_) {
        return false;
    }
    // Whatever the program left running in its group goes with it.
    ::kill(-pid_, SIGKILL);
    int status = 0;
    while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    ChildEnd end;
    end.ended = true;
    end.exited = WIFEXITED(status);
    // The code is -1 when a signal ended the child.
    end.exitCode = end.exited ? WEXITSTATUS(status) : -1;
    end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    end_ = end;
    return true;
}

// A child found ended is reaped here as a side effect.
bool ChildProcess::Running() {
    return pid_ > 0 && !Reap(WNOHANG);
}

void ChildProcess::Signal(int signal) {
    if (Running()) {
        ::kill(pid_, signal);
    }
}

// Polls every 2 ms. On timeout it reports ended false with SIGKILL even though Reap then caches
// the real end, so a later Wait returns that cached end instead.
ChildEnd ChildProcess::Wait(std::chrono::milliseconds deadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (Running()) {
        if (std::chrono::steady_clock::now() > until) {
            ::kill(-pid_, SIGKILL);
            ::kill(pid_, SIGKILL);
            Reap(0);
            ChildEnd hung;
            hung.signal = SIGKILL;
            return hung;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Empty only when the child never started, which gives a default ChildEnd.
    return end_.value_or(ChildEnd{});
}

ChildEnd RunToEnd(const std::vector<std::string>& argv, const EnvironmentChanges& changes,
                  const std::filesystem::path& output, const std::filesystem::path& errors,
                  std::chrono::milliseconds deadline) {
    ChildProcess child(argv, changes, output, errors);
    if (!child.Started()) {
        // Not started looks like a timeout with ended false, except that signal is 0.
        return ChildEnd{};
    }
    return child.Wait(deadline);
}

// Keeps the AddressSanitizer and LeakSanitizer error headers and UndefinedBehaviorSanitizer
// "runtime error:" lines, in order.
std::string SanitizerReport(const std::string& errors) {
    std::string report;
    std::istringstream lines(errors);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("ERROR: AddressSanitizer") != std::string::npos ||
            line.find("ERROR: LeakSanitizer") != std::string::npos ||
            line.find("runtime error:") != std::string::npos) {
            report += line + "\n";
        }
    }
    return report;
}

} // namespace partcalc::faults
