// Files in a temp directory that other users may write: modes that never grow,
// links and FIFOs that are never read through, short sibling names, stale
// siblings cleaned up, and a lock of our own that is waited for with a bound.
#include "support/temp_dir.h"
#include "util/file_lock.h"
#include "util/file_replace.h"
#include "util/ini_file.h"
#include "util/regular_file.h"
#include "util/sibling_names.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace partcalc {
namespace {

using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;
namespace fs = std::filesystem;
using namespace std::chrono_literals;

class ScopedUmask {
public:
    explicit ScopedUmask(mode_t mask) : old_(::umask(mask)) {}
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;
    ~ScopedUmask() { ::umask(old_); }

private:
    mode_t old_;
};

mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

std::vector<std::string> NamesIn(const fs::path& directory) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

struct ModeCase {
    const char* name;
    std::optional<mode_t> before; // none: no file yet
    mode_t umask;
    mode_t after;
};

TEST(SafeFiles, ReplacedFilesNeverGainSpecialBitsOrWiderModes) {
    const ModeCase cases[] = {
        {"set-user-id", 04755, 022, 0644},
        {"set-group-id", 02775, 002, 0664},
        {"sticky", 01644, 022, 0644},
        {"world-writable", 0666, 022, 0644},
        {"private stays private", 0600, 022, 0600},
        {"new file with umask 027", std::nullopt, 027, 0640},
        {"new file with umask 077", std::nullopt, 077, 0600},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = dir.path() / "SESSION.tmp";
        if (c.before) {
            WriteFile(file, "[Acad]\nId=1\n");
            ASSERT_EQ(::chmod(file.c_str(), *c.before), 0);
        }
        const ScopedUmask mask(c.umask);
        WriteIniString(file.string(), "Acad", "Id", "2");
        EXPECT_EQ(ReadIniString(file.string(), "Acad", "Id", ""), "2");
        EXPECT_EQ(ModeOf(file), c.after) << std::oct << ModeOf(file);
    }
}

TEST(SafeFiles, ALinkIsFollowedWhereOnlyItsOwnerWritesAndRefusedWhereOthersMay) {
    struct Case {
        const char* name;
        mode_t folder;
        bool followed;
    };
    const Case cases[] = {
        {"a folder of the owner's", 0755, true},
        {"a sticky shared folder", 01777, false},
        {"a folder its group may write", 0775, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir secret;
        TempDir temp;
        ASSERT_EQ(::chmod(temp.path().c_str(), c.folder), 0);
        const fs::path hidden = secret.path() / "hidden.ini";
        WriteFile(hidden, "[Acad]\nId=secret\n");
        const fs::path link = temp.path() / "DEMO.tmp";
        fs::create_symlink(hidden, link);

        EXPECT_EQ(ReadIniString(link.string(), "Acad", "Id", "none"),
                  c.followed ? "secret" : "none");
        const WriteResult written = WriteIniString(link.string(), "Acad", "ReCalc", "0");
        EXPECT_EQ(static_cast<bool>(written), c.followed) << DescribeWriteFailure(written);
        // A followed link stays a link: the file it names is updated.
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(ReadFile(hidden),
                  c.followed ? "[Acad]\nId=secret\nReCalc=0\n" : "[Acad]\nId=secret\n");
        EXPECT_EQ(NamesIn(temp.path()), std::vector<std::string>{"DEMO.tmp"});
        EXPECT_EQ(NamesIn(secret.path()), std::vector<std::string>{"hidden.ini"});
    }
    TempDir dir;
    WriteFile(dir.path() / "hidden.ini", "[Acad]\nId=secret\n");
    fs::create_symlink(dir.path() / "hidden.ini", dir.path() / "link");
    EXPECT_FALSE(ReadRegularFile(dir.path() / "link", Links::Refuse));
    EXPECT_EQ(ReadRegularFile(dir.path() / "link", Links::Follow), "[Acad]\nId=secret\n");
}

TEST(SafeFiles, OnlyRegularFilesAreReadAndAFifoDoesNotBlock) {
    TempDir dir;
    const fs::path fifo = dir.path() / "hexbolt.cbf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // Without a writer, an open that waits would never come back.
    EXPECT_FALSE(ReadRegularFile(fifo, Links::Follow));
    EXPECT_FALSE(ReadRegularFile("/dev/zero", Links::Follow));
    EXPECT_FALSE(ReadRegularFile(dir.path(), Links::Follow));
    EXPECT_EQ(ReadIniString(fifo.string(), "A", "b", "default"), "default");

    errno = 0;
    EXPECT_FALSE(OpenRegularFile(dir.path() / "missing", Links::Refuse));
    EXPECT_EQ(errno, ENOENT);
    WriteFile(dir.path() / "data", "0123456789");
    EXPECT_EQ(ReadRegularFile(dir.path() / "data", Links::Follow, 4), "0123");
}

TEST(SafeFiles, TargetsWithNamesUpToTheLimitAreStored) {
    TempDir dir;
    for (const std::size_t length : {40u, 41u, 200u, 251u}) {
        const std::string name = std::string(length, 'P') + ".tmp";
        const fs::path file = dir.path() / name;
        WriteIniString(file.string(), "Protocol", "ReturnCode", "1");
        EXPECT_EQ(ReadIniString(file.string(), "Protocol", "ReturnCode", ""), "1") << length;
        EXPECT_LE(LockFilePath(file).filename().string().size(), 80u);
        EXPECT_LE(SiblingName(name, 12345).size(), 80u);
    }
}

TEST(SafeFiles, SiblingNamesAreRecognisedOnlyForTheirTarget) {
    const std::string longName = std::string(250, 'Q') + ".tmp";
    for (const std::string& target : {std::string("DEMO.tmp"), longName}) {
        const std::string sibling = SiblingName(target, 987654321);
        EXPECT_TRUE(IsSiblingName(sibling, target)) << sibling;
        EXPECT_FALSE(IsSiblingName(sibling, "OTHER.tmp"));
        EXPECT_FALSE(IsSiblingName(LockFilePath(target).filename().string(), target));
        EXPECT_FALSE(IsSiblingName(sibling + "x", target));
    }
    EXPECT_NE(SiblingStem(longName), SiblingStem(std::string(250, 'Q') + ".tmq"));
}

// A file of the given name made `age` ago.
void Plant(const fs::path& path, std::chrono::seconds age) {
    WriteFile(path, "the host's data");
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const struct timespec then[2] = {{now.tv_sec - age.count(), 0}, {now.tv_sec - age.count(), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), then, 0), 0);
}

TEST(SafeFiles, ALockLeftByAKilledStoreIsTakenAndItsSiblingsRemoved) {
    TempDir dir;
    const fs::path file = dir.path() / "DEMO.tmp";
    WriteFile(file, "[Acad]\nId=1\n");
    const std::string stale = SiblingName("DEMO.tmp", 1);
    const std::string locked = SiblingName("DEMO.tmp", 2);
    const std::string fresh = SiblingName("DEMO.tmp", 3);
    const std::string otherTarget = SiblingName("OTHER.tmp", 4);
    Plant(dir.path() / stale, 120s);
    Plant(dir.path() / locked, 120s);
    Plant(dir.path() / fresh, 1s);
    Plant(dir.path() / otherTarget, 120s);
    Plant(dir.path() / ".DEMO.tmp.keep", 120s);
    // A writer that is slow but alive holds its sibling's lock.
    const FileDescriptor holder(::open((dir.path() / locked).c_str(), O_RDONLY | O_CLOEXEC));
    ASSERT_EQ(::flock(holder.get(), LOCK_EX), 0);

    // Without a lock file left behind no store was killed: the folder is not
    // read through for siblings on every store.
    ASSERT_TRUE(WriteIniString(file.string(), "Acad", "Id", "2"));
    EXPECT_TRUE(fs::exists(dir.path() / stale));

    // A killed store leaves its lock file, 0600 under its umask, unlocked.
    WriteFile(LockFilePath(file), "");
    ::chmod(LockFilePath(file).c_str(), 0600);
    ASSERT_TRUE(WriteIniString(file.string(), "Acad", "Id", "3"));

    const std::vector<std::string> expected = {".DEMO.tmp.keep", locked, otherTarget, "DEMO.tmp"};
    std::vector<std::string> sorted = expected;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(NamesIn(dir.path()), sorted);
    EXPECT_EQ(ReadIniString(file.string(), "Acad", "Id", ""), "3");
}

TEST(SafeFiles, TheLockFileIsGoneAfterEveryWriteAndTwoWritersNeverHoldTwo) {
    TempDir dir;
    const fs::path file = dir.path() / "DEMO.tmp";
    constexpr int kWriters = 4;
    constexpr int kRounds = 150;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&] {
            for (int i = 0; i < kRounds; ++i) {
                // Each increment reads the file fresh under the lock: a second
                // holder of another lock file would lose increments.
                UpdateIniFile(file, [](IniDocument& document) {
                    const int count = std::stoi(document.Get("Count", "n").value_or("0"));
                    document.Set("Count", "n", std::to_string(count + 1));
                });
            }
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    EXPECT_EQ(ReadIniString(file.string(), "Count", "n", ""), std::to_string(kWriters * kRounds));
    EXPECT_EQ(NamesIn(dir.path()), std::vector<std::string>{"DEMO.tmp"});
}

TEST(SafeFiles, AWaitForALockLeavesTheSignalHandlingOfTheProcessAlone) {
    TempDir dir;
    const fs::path file = dir.path() / "DEMO.tmp";
    std::vector<struct sigaction> before(static_cast<std::size_t>(SIGRTMAX + 1));
    for (int signal = 1; signal <= SIGRTMAX; ++signal) {
        ::sigaction(signal, nullptr, &before[static_cast<std::size_t>(signal)]);
    }
    auto held = TargetLock::Acquire(file);
    ASSERT_TRUE(held);
    std::atomic<bool> waiting = true;
    std::thread waiter([&] {
        EXPECT_FALSE(TargetLock::Acquire(file, 400ms));
        waiting = false;
    });
    int changed = 0;
    while (waiting) {
        for (int signal = 1; signal <= SIGRTMAX; ++signal) {
            struct sigaction now {};
            ::sigaction(signal, nullptr, &now);
            changed += now.sa_handler != before[static_cast<std::size_t>(signal)].sa_handler;
        }
        std::this_thread::sleep_for(5ms);
    }
    waiter.join();
    EXPECT_EQ(changed, 0);
}

TEST(SafeFiles, AFileThatMayNotBeReplacedStaysAndTheWriteSaysWhy) {
    TempDir dir;
    const fs::path kept = dir.path() / "saved.cal";
    WriteFile(kept, "[Object]\nObject=OLD\n");
    ASSERT_EQ(::chmod(kept.c_str(), 0444), 0);
    fs::create_directory(dir.path() / "folder.cal");
    ASSERT_EQ(::mkfifo((dir.path() / "pipe.cal").c_str(), 0644), 0);
    struct Case {
        const char* name;
        fs::path target;
        WriteFailure failure;
    };
    const Case cases[] = {
        {"write-protected", kept, WriteFailure::NotWritable},
        {"folder missing", dir.path() / "missing" / "new.cal", WriteFailure::FolderMissing},
        {"a folder", dir.path() / "folder.cal", WriteFailure::NotAFile},
        {"a pipe", dir.path() / "pipe.cal", WriteFailure::NotAFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StoreFile(c.target, "[Object]\nObject=NEW\n").failure, c.failure);
        EXPECT_EQ(
            UpdateIniFile(c.target,
                          [](IniDocument& document) { document.Set("Object", "Object", "NEW"); })
                .failure,
            c.failure);
    }
    EXPECT_EQ(ReadFile(kept), "[Object]\nObject=OLD\n");
    EXPECT_EQ(ModeOf(kept), 0444u);
    EXPECT_EQ(NamesIn(dir.path()),
              (std::vector<std::string>{"folder.cal", "pipe.cal", "saved.cal"}));
    EXPECT_EQ(DescribeWriteFailure(StoreFile(kept, "")),
              "the file or its folder may not be written");
}

TEST(SafeFiles, AHeldLockIsWaitedForWithABound) {
    TempDir dir;
    const fs::path file = dir.path() / "DEMO.tmp";
    auto held = TargetLock::Acquire(file);
    ASSERT_TRUE(held);

    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(TargetLock::Acquire(file, 300ms));
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, 250ms);

    // A blocking wait is served as soon as the holder lets go.
    std::thread release([&] {
        std::this_thread::sleep_for(200ms);
        held.reset();
    });
    EXPECT_TRUE(TargetLock::Acquire(file, 20s));
    release.join();
}

TEST(SafeFiles, AnotherUsersFileInASharedDirectoryIsNotReplaced) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root to give a file to another user";
    }
    for (const mode_t directoryMode : {mode_t{01777}, mode_t{0755}}) {
        TempDir dir;
        ASSERT_EQ(::chmod(dir.path().c_str(), directoryMode), 0);
        const fs::path file = dir.path() / "DEMO.tmp";
        WriteFile(file, "[Acad]\nId=planted\n");
        ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
        WriteIniString(file.string(), "Acad", "Id", "mine");
        const bool shared = directoryMode == 01777;
        EXPECT_EQ(ReadIniString(file.string(), "Acad", "Id", ""), shared ? "planted" : "mine")
            << std::oct << directoryMode;
    }
}

} // namespace
} // namespace partcalc
