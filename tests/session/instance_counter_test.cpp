/*
 * Tests TaskSuffix, which gives a " : n" title suffix from a per-program count in an INI counter
 * file, and InstanceCounterFile, which places that file. As the cases show, a call with false sets
 * the count to 1, and a call with true adds one to the stored count. A missing or unwritable
 * counter still yields " : 1". A forked test checks that concurrent copies each get their own
 * number.
 */
#include "session/instance_counter.h"
#include "support/temp_dir.h"
#include "util/ini_file.h"

#include <gtest/gtest.h>
#include <set>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace partcalc {
namespace {

using testing::ScopedEnv;
using testing::TempDir;

TEST(TaskSuffix, CountsRunningInstances) {
    TempDir dir;
    const auto counter = dir.path() / "tasks.ini";
    // A false call starts the count at 1 and writes it.
    EXPECT_EQ(TaskSuffix(counter, "partcalc", false), " : 1");
    EXPECT_EQ(ReadIniString(counter.string(), "Tasks", "partcalc", ""), "1");
    WriteIniString(counter.string(), "Tasks", "partcalc", "2");
    // The stored 2 plus one gives 3, and the next call gives 4.
    EXPECT_EQ(TaskSuffix(counter, "partcalc", true), " : 3");
    EXPECT_EQ(TaskSuffix(counter, "partcalc", true), " : 4");
    EXPECT_EQ(ReadIniString(counter.string(), "Tasks", "partcalc", ""), "4");
    // A false call resets to 1 even though 4 is stored.
    EXPECT_EQ(TaskSuffix(counter, "partcalc", false), " : 1");
    // Without a counter, or one that cannot be written, the title still
    // gets a number.
    EXPECT_EQ(TaskSuffix(std::nullopt, "partcalc", true), " : 1");
    EXPECT_EQ(TaskSuffix(dir.path() / "missing" / "tasks.ini", "partcalc", false), " : 1");
}

// Eight forked children each take one number from the same counter and write their suffix to a
// shared pipe. The set of suffixes must be exactly 1 to 8, with no number taken twice, and the
// counter must end at 8.
TEST(TaskSuffix, CopiesStartedTogetherGetNumbersOfTheirOwn) {
    TempDir dir;
    const auto counter = dir.path() / "tasks.ini";
    WriteIniString(counter.string(), "Tasks", "partcalc", "0");
    constexpr int kCopies = 8;
    int pipes[2];
    ASSERT_EQ(::pipe(pipes), 0);
    std::vector<pid_t> children;
    for (int i = 0; i < kCopies; ++i) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            const std::string suffix = TaskSuffix(counter, "partcalc", true) + "\n";
            // _exit skips the child's copies of the parent's destructors and exit handlers, so the
            // child neither removes the TempDir nor reports test results.
            const bool written = ::write(pipes[1], suffix.data(), suffix.size()) ==
                                 static_cast<ssize_t>(suffix.size());
            ::_exit(written ? 0 : 1);
        }
        children.push_back(child);
    }
    ::close(pipes[1]);
    for (const pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::string output;
    char buffer[256];
    // Reading ends at end-of-file, which comes only after the parent's write end is closed and
    // every child has exited.
    for (ssize_t got; (got = ::read(pipes[0], buffer, sizeof buffer)) > 0;) {
        output.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipes[0]);
    std::set<std::string> suffixes;
    for (std::size_t at = 0, end; (end = output.find('\n', at)) != std::string::npos;
         at = end + 1) {
        suffixes.insert(output.substr(at, end - at));
    }
    std::set<std::string> expected;
    for (int n = 1; n <= kCopies; ++n) {
        expected.insert(" : " + std::to_string(n));
    }
    EXPECT_EQ(suffixes, expected) << output;
    EXPECT_EQ(ReadIniString(counter.string(), "Tasks", "partcalc", ""), std::to_string(kCopies));
}

// The runtime folder gets mode 0700, as a per-user runtime folder has. The counter is expected at
// partcalc/tasks.ini inside it.
TEST(InstanceCounterFile, LivesInTheUsersRuntimeFolder) {
    TempDir runtime;
    ::chmod(runtime.path().c_str(), 0700);
    ScopedEnv env("XDG_RUNTIME_DIR", runtime.path().string());
    EXPECT_EQ(InstanceCounterFile(), runtime.path() / "partcalc" / "tasks.ini");
}

} // namespace
} // namespace partcalc
