// A temp directory shared with other users and other writers, against the
// module's real store code (the store loop): files planted by another user,
// links to what that user cannot read, four writers on one big file, stale
// siblings of killed stores and protocol names near the file system's limit.
#include "faults/child_process.h"
#include "faults/kill_rounds.h"
#include "faults/second_user.h"
#include "faults/store_values.h"
#include "support/temp_dir.h"
#include "util/ini_document.h"
#include "util/sibling_names.h"

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace partcalc::faults {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ReadFile;
using testing::SessionDirectories;
using testing::TempDir;
using testing::WriteFile;

// Each test gets a work folder and, inside it, a sticky world-writable folder standing for a
// shared temp directory; `temp` comes from SessionDirectories, and the last test reads its file
// from there.
class SharedTempTest : public ::testing::Test, protected SessionDirectories {
protected:
    TempDir work;
    fs::path shared;

    SharedTempTest() {
        // Reachable by nobody (the work folder lies in the test's temp
        // folder), writable by everyone, sticky: as /tmp is.
        for (const fs::path& reachable : {temp.path(), work.path()}) {
            // 0755: the user nobody can pass through both folders to reach the shared one but can
            // write in neither.
            fs::permissions(reachable, fs::perms::owner_all | fs::perms::group_read |
                                           fs::perms::group_exec | fs::perms::others_read |
                                           fs::perms::others_exec);
        }
        shared = work.path() / "shared";
        // Set to 01777 as /tmp is: anyone may create entries, but the sticky bit lets only an
        // entry's owner or root remove or rename it.
        fs::create_directory(shared);
        ::chmod(shared.c_str(), 01777);
    }

    // Runs argv to its end with no environment changes and three minutes to finish, keeping
    // work/<name>.out and .err for Output.
    ChildEnd Run(const std::vector<std::string>& argv, const std::string& name) const {
        return RunToEnd(argv, {}, work.path() / (name + ".out"), work.path() / (name + ".err"),
                        std::chrono::minutes(3));
    }

    std::string Output(const std::string& name) const {
        return ReadFile(work.path() / (name + ".out")) + ReadFile(work.path() / (name + ".err"));
    }

    // Kills a store of the user nobody (umask 077) into `file` until one dies
    // while it holds the lock, leaving its lock file. False if none did.
    bool KillInsideTheLock(const fs::path& file) const {
        // Each attempt lets the loop finish 2 to 6 stores before the kill (attempt 7 waits for 2 +
        // 7 % 5 = 4), so the kill lands at varying points; the return of WaitUntilStored is
        // ignored and only a leftover lock file counts.
        for (int attempt = 0; attempt < 50; ++attempt) {
            ChildProcess loop(AsUser("nobody", "nogroup",
                                     {PARTCALC_STORE_LOOP, "update", file.string(), "300"}, "077"),
                              {}, work.path() / "killed.out", work.path() / "killed.err");
            WaitUntilStored(loop, work.path() / "killed.out", 2 + attempt % 5, 30s);
            loop.Signal(SIGKILL);
            loop.Wait(30s);
            if (fs::exists(LockFilePath(file))) {
                return true;
            }
        }
        return false;
    }

    // One store of [Acad] Id into `file` by the module's code; when it was
    // refused, the loop says "failed" and ends with exit code 3.
    ChildEnd StoreOnce(const fs::path& file) const {
        // A refused store ends the loop by itself with exit code 3 and no kill is needed; when one
        // store is seen the loop is killed, so its end is then a signal rather than code 3.
        ChildProcess loop({PARTCALC_STORE_LOOP, "write", file.string()}, {},
                          work.path() / "loop.out", work.path() / "loop.err");
        if (WaitUntilStored(loop, work.path() / "loop.out", 1, 30s)) {
            loop.Signal(SIGKILL);
        }
        return loop.Wait(30s);
    }
};

// lstat, so a link is described itself rather than its target; on failure the test records it and
// gets a zeroed struct.
struct stat StatOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info;
}

TEST_F(SharedTempTest, AFilePlantedByAnotherUserIsNeverReplacedNorItsModeTaken) {
    if (!CanActAsAnotherUser()) {
        GTEST_SKIP() << kNoSecondUser;
    }
    // 4777 is world-writable with the set-user-ID bit, 0666 a plain world-writable file; the store
    // must refuse both.
    for (const char* mode : {"4777", "0666"}) {
        SCOPED_TRACE(mode);
        const fs::path file = shared / "DEMO.tmp";
        // Root may remove nobody's file from the sticky folder, so each round starts with a fresh
        // plant.
        fs::remove(file);
        WriteFile(work.path() / "host.ini", kHostText);
        // nobody copies the host's text to the shared name and sets the mode; $0 and $1 of the sh
        // script are the source and the target.
        const ChildEnd planted =
            Run(AsNobody({"/bin/sh", "-c",
                          "cat \"$0\" > \"$1\" && chmod " + std::string(mode) + " \"$1\"",
                          (work.path() / "host.ini").string(), file.string()}),
                "plant");
        ASSERT_TRUE(planted.exited && planted.exitCode == 0) << Output("plant");
        const struct stat before = StatOf(file);

        const ChildEnd store = StoreOnce(file);
        // Exit code 3 together with "failed " in the output is the loop's sign of a refused store.
        EXPECT_TRUE(store.exited && store.exitCode == 3) << store.Describe();
        EXPECT_NE(ReadFile(work.path() / "loop.out").find("failed "), std::string::npos);
        const struct stat after = StatOf(file);
        EXPECT_EQ(after.st_uid, before.st_uid);
        // An unchanged inode shows the file was not replaced by a rename; unchanged uid and mode
        // show the store neither took it over nor changed its bits.
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(ReadFile(file), kHostText);
        // Nothing of ours in the directory carries a special bit.
        for (const auto& entry : fs::directory_iterator(shared)) {
            const struct stat info = StatOf(entry.path());
            if (info.st_uid == ::geteuid()) {
                // 07000 covers set-user-ID, set-group-ID and sticky; only the running user's files
                // are checked, since the planted one keeps its 4777.
                EXPECT_EQ(info.st_mode & 07000, 0u) << entry.path();
            }
        }
    }
}

TEST_F(SharedTempTest, ALinkToAFileTheLinkerCannotReadIsNeitherReadNorCopied) {
    TempDir secret;
    const fs::path hidden = secret.path() / "private.ini";
    WriteFile(hidden, "[Acad]\nId=SECRET\n");
    ::chmod(hidden.c_str(), 0644); // readable, but behind a 0700 directory
    const fs::path link = shared / "DEMO.tmp";
    const std::vector<std::string> makeLink = {"/bin/ln", "-s", hidden.string(), link.string()};
    // Without root the link is made by the test user, who can read the target; the store must
    // refuse it all the same.
    const ChildEnd made = Run(CanActAsAnotherUser() ? AsNobody(makeLink) : makeLink, "link");
    ASSERT_TRUE(made.exited && made.exitCode == 0) << Output("link");

    const ChildEnd store = StoreOnce(link);
    EXPECT_TRUE(store.exited && store.exitCode == 3) << store.Describe();
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadFile(hidden), "[Acad]\nId=SECRET\n");
    for (const auto& entry : fs::directory_iterator(shared)) {
        // Links are skipped because reading one would follow it to the hidden file itself.
        if (!fs::is_symlink(entry.path())) {
            EXPECT_EQ(ReadFile(entry.path()).find("SECRET"), std::string::npos) << entry.path();
        }
    }
}

TEST_F(SharedTempTest, FourWritersOnAMegabyteFileLoseNoKey) {
    constexpr int kWriters = 4;
    constexpr int kKeys = 60;
    const fs::path file = shared / "BIG.tmp";
    std::string text = kHostText + "[Padding]\n";
    // A padding line is 107 to about 110 bytes ("line0=", 100 x and a newline make 107), so close
    // to ten thousand lines push the file past 1 MiB.
    for (int i = 0; text.size() < 1024 * 1024; ++i) {
        text += "line" + std::to_string(i) + "=" + std::string(100, 'x') + "\n";
    }
    WriteFile(file, text);
    std::vector<std::unique_ptr<ChildProcess>> writers;
    for (int w = 1; w <= kWriters; ++w) {
        const std::string name = "writer" + std::to_string(w);
        // All four writers start before any is waited for, so their stores overlap on the one
        // file.
        writers.push_back(std::make_unique<ChildProcess>(
            std::vector<std::string>{PARTCALC_STORE_LOOP, "host-keys", file.string(),
                                     std::to_string(kKeys), "W" + std::to_string(w)},
            EnvironmentChanges{}, work.path() / (name + ".out"), work.path() / (name + ".err")));
    }
    for (int w = 1; w <= kWriters; ++w) {
        const ChildEnd end =
            writers[static_cast<std::size_t>(w - 1)]->Wait(std::chrono::minutes(5));
        EXPECT_TRUE(end.exited && end.exitCode == 0)
            << "writer " << w << ": " << end.Describe() << "\n"
            << Output("writer" + std::to_string(w));
    }
    const IniDocument document = IniDocument::Parse(ReadFile(file));
    int lost = 0;
    for (int w = 1; w <= kWriters; ++w) {
        for (int i = 1; i <= kKeys; ++i) {
            // Writer w stores HostKey(1) to HostKey(60) in section W<w> with values 1 to 60; each
            // of the 240 that is missing or wrong counts as lost.
            lost += document.Get("W" + std::to_string(w), HostKey(i)) == std::to_string(i) ? 0 : 1;
        }
    }
    EXPECT_EQ(lost, 0);
    // The host's own section must survive all the rewrites too.
    EXPECT_EQ(document.Get("Acad", "Id"), "000000");
}

// A file of the given name with the host's data, made `age` ago.
void PlantSibling(const fs::path& path, std::chrono::seconds age) {
    // 100 KiB of filler; only the name, age and lock matter to the store.
    WriteFile(path, std::string(100 * 1024, 'h'));
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Access and modification times both go `age` whole seconds back; flags 0 follow a link.
    const struct timespec then[2] = {{now.tv_sec - age.count(), 0}, {now.tv_sec - age.count(), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), then, 0), 0);
}

TEST_F(SharedTempTest, AStoreAfterAKilledOneRemovesItsSiblingsButNoLiveOne) {
    const fs::path file = shared / "DEMO.tmp";
    WriteFile(file, kHostText);
    std::vector<std::string> stale;
    // Nineteen numbers 7919, 15838, ... 150461, each planted two minutes old.
    for (unsigned long long i = 1; i <= 19; ++i) {
        stale.push_back(SiblingName("DEMO.tmp", i * 7919));
        PlantSibling(shared / stale.back(), 2min);
    }
    // A sibling is only written under the target's lock: one that nobody
    // holds is stale, however young.
    stale.push_back(SiblingName("DEMO.tmp", 1));
    PlantSibling(shared / stale.back(), 10s);
    // What told the store that one was killed: the lock file it left.
    WriteFile(LockFilePath(file), "");
    // An old sibling whose writer is alive: another process holds its lock.
    const std::string held = stale.front();
    // The 7919 sibling moves from `stale` to `held`, so 19 names remain that must be removed.
    stale.erase(stale.begin());
    ChildProcess holder({"/usr/bin/flock", (shared / held).string(), "/bin/sleep", "120"}, {},
                        work.path() / "holder.out", work.path() / "holder.err");
    // Up to 100 probes 50 ms apart (about 5 s) wait until flock holds the sibling: a failed
    // non-blocking exclusive lock means it does, and a probe that wins gives its lock back with
    // the close.
    for (int i = 0; i < 100; ++i) {
        const int fd = ::open((shared / held).c_str(), O_RDONLY | O_CLOEXEC);
        const bool taken = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
        ::close(fd);
        if (taken) {
            break;
        }
        std::this_thread::sleep_for(50ms);
    }

    const ChildEnd store = StoreOnce(file);
    // Only an end is required; the store is judged by what it removed and what the target holds.
    EXPECT_TRUE(store.ended) << store.Describe() << Output("loop");
    for (const auto& name : stale) {
        EXPECT_FALSE(fs::exists(shared / name)) << name;
    }
    EXPECT_TRUE(fs::exists(shared / held));
    // The target must still read [Main] View as Top after the cleanup and store.
    EXPECT_EQ(IniDocument::Parse(ReadFile(file)).Get("Main", "View"), "Top");
}

TEST_F(SharedTempTest, AWatcherInTheSharedTempNeverOpensACopyOfAPrivateSessionFile) {
    if (!CanActAsAnotherUser()) {
        GTEST_SKIP() << kNoSecondUser;
    }
    const fs::path file = shared / "DEMO.tmp";
    WriteFile(file, kHostText);
    // A root-owned file at 0600, so nobody may open neither the target nor any sibling made from
    // it.
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    ChildProcess watcher(AsNobody({PARTCALC_SIBLING_WATCHER, shared.string(), "DEMO.tmp", "20"}),
                         {}, work.path() / "watcher.out", work.path() / "watcher.err");
    // The watcher prints ready once its inotify watch is in place; siblings made before that would
    // go unseen.
    ASSERT_TRUE(WaitUntilReady(work.path() / "watcher.out", 30s)) << Output("watcher");

    constexpr int kStores = 400;
    ChildProcess loop({PARTCALC_STORE_LOOP, "write", file.string()}, {}, work.path() / "loop.out",
                      work.path() / "loop.err");
    // The loop is killed after 400 stores; the watcher ends by itself after its 20 seconds.
    ASSERT_TRUE(WaitUntilStored(loop, work.path() / "loop.out", kStores, 2min)) << Output("loop");
    loop.Signal(SIGKILL);
    loop.Wait(30s);
    const ChildEnd watched = watcher.Wait(1min);
    ASSERT_TRUE(watched.exited && watched.exitCode == 0) << Output("watcher");

    const std::string report = ReadFile(work.path() / "watcher.out");
    int made = 0;
    int opened = 0;
    // The report is parsed from "made" on, and both counts must be read.
    ASSERT_EQ(std::sscanf(report.substr(report.find("made")).c_str(), "made %d opened %d", &made,
                          &opened),
              2)
        << report;
    // At least 200 of the 400 stores must have shown the watcher a sibling, and it may have opened
    // none of them.
    EXPECT_GE(made, kStores / 2) << report;
    EXPECT_EQ(opened, 0) << report;
    // The permission bits of the target must also stay at 0600.
    EXPECT_EQ(StatOf(file).st_mode & 07777, 0600u);
}

TEST_F(SharedTempTest, AnotherUsersStoreOfAProtocolNameNeverBlocksTheNextUsersStore) {
    if (!CanActAsAnotherUser()) {
        GTEST_SKIP() << kNoSecondUser;
    }
    const fs::path file = shared / "DEMO.tmp";
    // Two rounds: the first user's store ends and removes its lock, or it is killed inside it and
    // leaves a lock file made under umask 077.
    for (const bool killed : {false, true}) {
        SCOPED_TRACE(killed ? "the first user's store was killed" : "the first user's store ended");
        fs::remove(file);
        // The first user, umask 077, stores the protocol; the host deletes it.
        if (!killed) {
            const ChildEnd first =
                Run(AsUser("nobody", "nogroup",
                           {PARTCALC_STORE_LOOP, "host-keys", file.string(), "3"}, "077"),
                    "first");
            // An ASSERT here ends the whole test, so the killed round is then not run.
            ASSERT_TRUE(first.exited && first.exitCode == 0) << Output("first");
            EXPECT_FALSE(fs::exists(LockFilePath(file)));
        } else {
            ASSERT_TRUE(KillInsideTheLock(file));
        }
        // The target goes as the host would delete it; user 4242 needs no account for setpriv.
        fs::remove(file);
        // A second user makes a new protocol of the same name.
        ChildProcess second(AsUser("4242", "4242", {PARTCALC_STORE_LOOP, "write", file.string()}),
                            {}, work.path() / "second.out", work.path() / "second.err");
        // One store proves that nothing nobody left behind, a lock file included, blocked user
        // 4242.
        EXPECT_TRUE(WaitUntilStored(second, work.path() / "second.out", 1, 30s))
            << Output("second");
        second.Signal(SIGKILL);
        second.Wait(30s);
        // The new target belongs to 4242, so it was made afresh and no file of nobody's was
        // reused.
        EXPECT_EQ(StatOf(file).st_uid, 4242u);
    }
}

TEST_F(SharedTempTest, AProtocolNameOf250CharactersIsStored) {
    // 250 characters plus ".tmp" give a 254-byte file name, one under the 255-byte limit on a name
    // that common Linux file systems keep.
    const std::string name(250, 'L');
    const ChildEnd end = Run({PARTCALC_STORE_LOOP, "module-stores", name, "3"}, "long");
    EXPECT_TRUE(end.exited && end.exitCode == 0) << end.Describe() << "\n" << Output("long");
    // The module-stores mode puts its file in `temp`, not in the shared folder.
    const IniDocument document = IniDocument::Parse(ReadFile(temp.path() / (name + ".tmp")));
    // The count argument 3 shows up as the return code, the number of DataParams rows and [View]
    // Main.
    EXPECT_EQ(document.Get("Protocol", "ReturnCode"), "3");
    EXPECT_EQ(document.Entries("DataParams").size(), 3u);
    EXPECT_EQ(document.Get("View", "Main"), "3");
}

} // namespace
} // namespace partcalc::faults
