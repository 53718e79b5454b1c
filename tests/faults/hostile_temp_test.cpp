// The real module where others share its files: a lock on the temp directory
// held by someone else, a session file whose lock is never let go, ini files
// whose lines end in CR alone, and the desktop ending the module with a
// signal while the user is typing.
#include "faults/module_run.h"
#include "support/temp_dir.h"
#include "util/sibling_names.h"

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace partcalc::faults {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ReadFile;
using testing::WriteFile;

// Another process that holds an exclusive lock of `path` until it goes.
class ForeignLock {
public:
    explicit ForeignLock(const fs::path& path)
        : holder_({"/usr/bin/flock", "-x", path.string(), "/bin/sleep", "600"}, {},
                  output_.path() / "lock.out", output_.path() / "lock.err") {
        for (int i = 0; i < 200 && !Held(path); ++i) {
            std::this_thread::sleep_for(25ms);
        }
    }
    void Release() {
        holder_.Signal(SIGKILL);
        holder_.Wait(10s);
    }

private:
    static bool Held(const fs::path& path) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        const bool held = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        if (fd >= 0) {
            ::close(fd);
        }
        return held;
    }
    testing::TempDir output_;
    ChildProcess holder_;
};

TEST(HostileTemp, ALockOnTheTempDirectoryHeldBySomeoneElseDoesNotStopConfirm) {
    ModuleInstallation installation;
    ASSERT_TRUE(installation.PrepareSession()) << installation.HostLog();
    ForeignLock lock(installation.Temp());
    const RunResult run = RunModule(installation, {}, Confirm);
    lock.Release();
    ExpectCleanEnd(run, UsualWrites());
    ExpectConfirmedHexbolt(run);
    ExpectHostDialog(run);
}

TEST(HostileTemp, AStoreThatCannotBeMadeKeepsTheWindowAndSaysSo) {
    ModuleInstallation installation;
    ASSERT_TRUE(installation.PrepareSession()) << installation.HostLog();
    std::unique_ptr<ForeignLock> lock;
    const RunResult run = RunModule(installation, {}, [&] {
        const auto window = WaitForModuleWindow();
        ASSERT_TRUE(window) << "the module's window did not appear";
        // Taken once the module has started, so only the confirm meets it.
        lock = std::make_unique<ForeignLock>(LockFilePath(installation.SessionFile()));
        display::Keys(*window, {"Return"});
        const auto box = WaitForBoxBeside(*window, 60s);
        ASSERT_TRUE(box) << "no message box said that the values were not handed over";
        std::this_thread::sleep_for(800ms);
        display::Keys(*box, {"Return"});
        EXPECT_TRUE(installation.Module().Running()) << "the module ended without its store";
        EXPECT_EQ(
            IniDocument::Parse(ReadFile(installation.SessionFile())).Get("Protocol", "ReturnCode"),
            std::nullopt);
        // Once the lock is let go, confirming again hands everything over.
        lock->Release();
        display::Keys(*window, {"Return"});
    });
    ExpectCleanEnd(run, UsualWrites());
    ExpectConfirmedHexbolt(run);
    ExpectHostDialog(run);
}

// Every line end of the file made a CR alone.
void EndLinesWithCrAlone(const fs::path& file) {
    std::string text = ReadFile(file);
    std::string converted;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            continue;
        }
        converted += text[i] == '\n' ? '\r' : text[i];
    }
    WriteFile(file, converted);
}

TEST(HostileTemp, IniFilesWhoseLinesEndInCrAloneReadLikeAnyOther) {
    ModuleInstallation installation;
    ASSERT_TRUE(installation.PrepareSession()) << installation.HostLog();
    EndLinesWithCrAlone(installation.Profile() / "Tessaron.INI");
    EndLinesWithCrAlone(installation.SessionFile());
    const RunResult run = RunModule(installation, {}, Confirm);
    ExpectCleanEnd(run, UsualWrites());
    // The temp directory and the data directory came from Tessaron.INI, the
    // rows from the protocol.
    ExpectConfirmedHexbolt(run);
    ExpectHostDialog(run);
    EXPECT_EQ(run.sessionAfter.find('\n'), std::string::npos) << "the file's line ends changed";
}

class EndedByTheDesktop : public ::testing::TestWithParam<int> {};

TEST_P(EndedByTheDesktop, DuringEntryTakesTheWayOutOfClosingTheWindow) {
    ModuleInstallation installation;
    ASSERT_TRUE(installation.PrepareSession()) << installation.HostLog();
    const RunResult run = RunModule(installation, {}, [&] {
        const auto window = WaitForModuleWindow();
        ASSERT_TRUE(window) << "the module's window did not appear";
        display::Type(*window, "7");
        installation.Module().Signal(GetParam());
    });
    ExpectCleanEnd(run, UsualWrites());
    EXPECT_EQ(run.session.Get("Protocol", "ReturnCode"), "0") << run.sessionAfter;
    // Cancelled: the host's values stay as it put them.
    EXPECT_EQ(run.session.Get("DataParams", "d"), "12|ND");
    ExpectHostDialog(run);
}

INSTANTIATE_TEST_SUITE_P(Faults, EndedByTheDesktop,
                         ::testing::Values(SIGTERM, SIGHUP, SIGINT, SIGQUIT),
                         [](const auto& test) { return std::string(sigabbrev_np(test.param)); });

} // namespace
} // namespace partcalc::faults
