/*
 * Tests the ini file helpers that read and write named files. Reads fall back to a default,
 * resolve bare names in the profile directory named by TESSARON_HOME with case-insensitive file
 * matching, and cut values to 127 characters. Writes keep the file's other lines and mode, leave
 * neither lock file nor temporary sibling, and change nothing when they fail. Further cases cover
 * batches of keys in one write, a cache that notices replaced or removed files, and several
 * threads writing one file.
 */
#include "support/temp_dir.h"
#include "util/ini_file.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace partcalc {
namespace {

using testing::ReadFile;
using testing::ScopedEnv;
using testing::TempDir;
using testing::WriteFile;
namespace fs = std::filesystem;

// Each test gets a fresh directory that is also the profile directory. The variable is declared
// after the directory, so it is set from the directory's path and restored before the directory is
// removed.
class IniFileTest : public ::testing::Test {
protected:
    TempDir dir;
    ScopedEnv home{"TESSARON_HOME", dir.path().string()};
};

TEST_F(IniFileTest, MissingFileSectionOrKeyGiveTheDefault) {
    const std::string file = dir / "calc.ini";
    // A file that does not exist reads as the default.
    EXPECT_EQ(ReadIniString(file, "Font", "Name", "MS Sans Serif"), "MS Sans Serif");
    WriteFile(file, "[Font]\nSize=8\n");
    EXPECT_EQ(ReadIniString(file, "Other", "Size", "d"), "d");
    EXPECT_EQ(ReadIniString(file, "Font", "Name", "MS Sans Serif"), "MS Sans Serif");
    // Section and key names match ignoring case.
    EXPECT_EQ(ReadIniString(file, "font", "SIZE", "d"), "8");
}

TEST_F(IniFileTest, DefaultsLoseTheirTrailingBlanks) {
    const std::string file = dir / "calc.ini";
    WriteFile(file, "[Font]\nName=  Sans  \n");
    // A default loses only its trailing blanks, so an all-blank default becomes empty. A stored
    // value is trimmed on both sides and the default goes unused.
    EXPECT_EQ(ReadIniString(file, "Font", "Size", "  8  "), "  8");
    EXPECT_EQ(ReadIniString(file, "Font", "Size", "   "), "");
    EXPECT_EQ(ReadIniString(file, "Font", "Name", "x "), "Sans");
}

TEST_F(IniFileTest, KeysReplacedKeepTheirStoredSpelling) {
    const std::string file = dir / "session.tmp";
    WriteFile(file, "[Acad]\nReCalc=1\n");
    // The replaced line keeps "[Acad]" and "ReCalc" as stored, though the write named them in
    // other cases.
    WriteIniString(file, "ACAD", "recalc", "2");
    EXPECT_EQ(ReadFile(file), "[Acad]\nReCalc=2\n");
}

TEST_F(IniFileTest, EmptyValueIsNotTheDefault) {
    WriteFile(dir / "Tessaron.INI", "[DataBases]\nVokClip=\n");
    // A bare name resolves in the profile directory, and a key present with an empty value gives
    // "", not the default.
    EXPECT_EQ(ReadIniString("Tessaron.INI", "DataBases", "VokClip", "VOKCLIP"), "");
}

TEST_F(IniFileTest, LongValuesAreCutTo127Characters) {
    const std::string file = dir / "long.ini";
    WriteFile(file, "[S]\nk=" + std::string(200, 'x') + "\n");
    // 200 stored characters come back as 127.
    EXPECT_EQ(ReadIniString(file, "S", "k", ""), std::string(127, 'x'));
    // A cut never leaves half of a multi-byte character behind.
    WriteFile(file, "[S]\nk=" + std::string(126, 'x') + "\xc3\xa4" + "\n");
    // 126 plus the two-byte character would be 128 bytes, and a cut at 127 would split it, so the
    // whole character goes and 126 remain.
    EXPECT_EQ(ReadIniString(file, "S", "k", ""), std::string(126, 'x'));
}

TEST_F(IniFileTest, BareNamesLiveInTheProfileDirectoryAndMatchIgnoringCase) {
    WriteFile(dir / "tessaron.ini", "[DataBases]\nTemp=/var/tmp/t\n");
    // The file on disk is lowercase, yet the mixed-case bare name finds it.
    EXPECT_EQ(ReadIniString("Tessaron.INI", "DataBases", "Temp", ""), "/var/tmp/t");
    WriteIniString("measure.ini", "Measure", "Length", "N");
    // A new file is created in the profile directory under the exact name asked for.
    EXPECT_EQ(ReadFile(dir / "measure.ini"), "[Measure]\nLength=N\n");
}

TEST_F(IniFileTest, WritesCreateFileSectionAndKeyAndKeepOtherLines) {
    const std::string file = dir / "P1.tmp";
    WriteIniString(file, "Acad", "ReCalc", "0");
    EXPECT_EQ(ReadFile(file), "[Acad]\nReCalc=0\n");
    WriteFile(file, "; the host's remark\r\n[Acad]\r\nId=7\r\n[Main]\r\nView=Top\r\n");
    WriteIniString(file, "Acad", "ReCalc", "2");
    WriteIniString(file, "View", "Main", "");
    // The CR LF endings of the existing file carry over to added lines. ReCalc joins [Acad] after
    // Id, and the unknown [View] section is appended after a blank line; the key View in [Main] is
    // unrelated.
    EXPECT_EQ(ReadFile(file), "; the host's remark\r\n[Acad]\r\nId=7\r\nReCalc=2\r\n[Main]\r\n"
                              "View=Top\r\n\r\n[View]\r\nMain=\r\n");
    EXPECT_EQ(ReadIniString(file, "View", "Main", "default"), "");
}

TEST_F(IniFileTest, SeveralKeysGoInOneReplacementInTheirOrder) {
    const std::string file = dir / "P1.tmp";
    WriteFile(file, "[View]\nMain=Old\n");
    WriteIniStrings(file, {{"Acad", "Id", "7"}, {"View", "View", "Top"}, {"View", "Main", "Top"}});
    // Main is changed in place and View appended to the existing [View]. [Acad], though named
    // first, is a new section and so comes after it.
    EXPECT_EQ(ReadFile(file), "[View]\nMain=Top\nView=Top\n\n[Acad]\nId=7\n");
    EXPECT_EQ(ReadIniString(file, "Acad", "Id", ""), "7");
    // Nothing of it lands in a read-only file.
    fs::permissions(file, fs::perms::owner_read);
    WriteIniStrings(file, {{"Acad", "Id", "8"}});
    EXPECT_EQ(ReadIniString(file, "Acad", "Id", ""), "7");
}

TEST_F(IniFileTest, ReadsSeeChangesMadeBehindTheCache) {
    const std::string file = dir / "session.tmp";
    WriteFile(file, "[Acad]\nId=1\n");
    EXPECT_EQ(ReadIniString(file, "Acad", "Id", ""), "1");
    // Another process replaces the file with content of the same size.
    WriteFile(dir / "other", "[Acad]\nId=2\n");
    fs::rename(dir / "other", file);
    // The replacement has the same size as the old content, yet the read must return 2, so the
    // size alone does not decide whether the cached copy is still good.
    EXPECT_EQ(ReadIniString(file, "Acad", "Id", ""), "2");
    fs::remove(file);
    // After removal the default comes back; nothing is served from the cache.
    EXPECT_EQ(ReadIniString(file, "Acad", "Id", "gone"), "gone");
}

TEST_F(IniFileTest, FailsQuietlyWhereItCannotWrite) {
    WriteIniString(dir / "no-such-dir/calc.ini", "Tasks", "partcalc", "1");
    // A failed write creates no missing parent directory.
    EXPECT_FALSE(fs::exists(dir / "no-such-dir"));

    const std::string file = dir / "readonly.ini";
    WriteFile(file, "[Tasks]\npartcalc=1\n");
    fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    WriteIniString(file, "Tasks", "partcalc", "2");
    // The write into a read-only file is dropped without error, and the content stays as it was.
    EXPECT_EQ(ReadFile(file), "[Tasks]\npartcalc=1\n");
    EXPECT_EQ(ReadIniString(file, "Tasks", "partcalc", ""), "1");
}

TEST_F(IniFileTest, WritesLeaveNoSiblingBehindAndKeepTheMode) {
    const std::string file = dir / "calc.ini";
    WriteFile(file, "[Font]\n");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    WriteIniString(file, "Font", "Size", "10");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    // Neither the lock file nor a temporary sibling stays.
    EXPECT_EQ(names, (std::vector<std::string>{"calc.ini"}));
    // Masking with perms::all compares only permission bits; the owner read/write, group read mode
    // survives the write.
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// Four threads each write 25 keys into their own section of one file. Every one of the 100 must be
// readable after the joins, so no writer may overwrite a file that another has just changed.
TEST_F(IniFileTest, ConcurrentWritersLoseNoKey) {
    const std::string file = dir / "shared.tmp";
    constexpr int kWriters = 4;
    constexpr int kKeys = 25;
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            for (int k = 0; k < kKeys; ++k) {
                WriteIniString(file, "W" + std::to_string(w), std::to_string(k), std::to_string(k));
            }
        });
    }
    for (auto& writer : writers) {
        writer.join();
    }
    for (int w = 0; w < kWriters; ++w) {
        for (int k = 0; k < kKeys; ++k) {
            EXPECT_EQ(ReadIniString(file, "W" + std::to_string(w), std::to_string(k), "lost"),
                      std::to_string(k));
        }
    }
}

TEST_F(IniFileTest, FlushTellsWhetherTheFileIsThere) {
    const std::string file = dir / "measure.ini";
    // False before any write, because the file does not exist yet.
    EXPECT_FALSE(FlushIniFile(file));
    WriteIniString(file, "Measure", "Length", "N");
    EXPECT_TRUE(FlushIniFile(file));
}

TEST_F(IniFileTest, BinaryGarbageReadsAsNoKeys) {
    const std::string file = dir / "garbage.ini";
    std::string garbage;
    for (int i = 0; i < 4096; ++i) {
        // 131 is odd, so every 256 consecutive values of i give each byte value exactly once.
        garbage.push_back(static_cast<char>((i * 131) % 256));
    }
    WriteFile(file, garbage);
    EXPECT_EQ(ReadIniString(file, "SHEETS", "1", "none"), "none");
    // A write into an unreadable file still succeeds, and its key reads back.
    WriteIniString(file, "SHEETS", "1", "x.cbf");
    EXPECT_EQ(ReadIniString(file, "SHEETS", "1", ""), "x.cbf");
    // The original bytes remain as a prefix, so the new section is added after them rather than
    // replacing the file.
    EXPECT_EQ(ReadFile(file).substr(0, garbage.size()), garbage);
}

} // namespace
} // namespace partcalc
