// Faults that need a second user on the machine: as root the test acts as
// the unprivileged user nobody through setpriv; as anyone else such a test
// skips and says why.
#pragma once

#include <string>
#include <unistd.h>
#include <vector>

namespace partcalc::faults {

inline bool CanActAsAnotherUser() {
    return ::geteuid() == 0;
}

inline constexpr const char* kNoSecondUser =
    "needs a second user: run as root to act as the user nobody through setpriv";

// `argv` run as the user `user` of group `group` (names or numbers; a number
// needs no account), with the umask `umask`.
inline std::vector<std::string> AsUser(const std::string& user, const std::string& group,
                                       const std::vector<std::string>& argv,
                                       const std::string& umask = "022") {
    std::vector<std::string> command = {"/usr/bin/setpriv",
                                        "--reuid=" + user,
                                        "--regid=" + group,
                                        "--clear-groups",
                                        "--",
                                        "/bin/sh",
                                        "-c",
                                        "umask " + umask + " && exec \"$@\"",
                                        "sh"};
    command.insert(command.end(), argv.begin(), argv.end());
    return command;
}

// `argv` run as the user nobody.
inline std::vector<std::string> AsNobody(const std::vector<std::string>& argv) {
    return AsUser("nobody", "nogroup", argv);
}

} // namespace partcalc::faults
