/*
 * Tests session start-up and finish: reading the protocol name from the command line, InitSession
 * filling SessionState from the protocol and session file the host prepared, the recalc handshake,
 * the choice of temp directory, and FinishAndReturn and CancelAndReturn writing the return code.
 * RecordingSteps records each StartupSteps call so the tests can compare the order of the upper
 * layers' steps, and it can throw in a chosen step. The fixture builds a private profile whose
 * host ini names the Temp directory, and drives the real protocol library through a
 * ProtocolLibrary bound to session.ProtocolStatus. PrepareProtocol writes a protocol as a host
 * would before each start.
 */
#include "session/messages.h"
#include "session/session_start.h"
#include "support/host_ini.h"
#include "support/temp_dir.h"
#include "util/ini_file.h"
#include "util/shared_library.h"
#include "util/sibling_names.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace partcalc {
namespace {

using testing::ReadFile;
using testing::ScopedEnv;
using testing::TempDir;
using testing::WriteFile;
using testing::WriteHostIni;
namespace fs = std::filesystem;

// Records the steps of the layers above the session.
class RecordingSteps : public StartupSteps {
public:
    // Each step is recorded as its name, followed by its protocol name or exit code where it has
    // one.
    std::vector<std::string> calls;
    // A prefix: the first recorded call starting with it throws, and an empty value never throws.
    std::string failIn;

    void InitData(std::int16_t& handle) override {
        Record("InitData");
        // A fixed handle, so tests can check that it reaches session.DataHandle.
        handle = 7;
    }
    void TranslateForm() override { Record("TranslateForm"); }
    void InitSheets() override { Record("InitSheets"); }
    void LoadProtocolValues(const std::string& protocol) override {
        Record("LoadProtocolValues " + protocol);
    }
    void StoreProtocolValues(const std::string& protocol) override {
        Record("StoreProtocolValues " + protocol);
        // The optional hook lets a test do real protocol writes while the store step runs.
        if (store) {
            store(protocol);
        }
    }
    void ShowHostDialog(const std::string& protocol) override {
        Record("ShowHostDialog " + protocol);
    }
    void Beep() override { Record("Beep"); }
    void EndAtOnce(int exitCode) override { Record("EndAtOnce " + std::to_string(exitCode)); }

    std::function<void(const std::string&)> store;

private:
    // The call is pushed before the throw, so a failing step still shows up in calls.
    void Record(const std::string& call) {
        calls.push_back(call);
        if (!failIn.empty() && call.starts_with(failIn)) {
            throw std::runtime_error("failing on purpose");
        }
    }
};

class SessionStartTest : public ::testing::Test {
protected:
    TempDir dir;
    fs::path profile = dir.path() / "profile";
    fs::path temp = dir.path() / "Temp";
    ScopedEnv home{"TESSARON_HOME", profile.string()};
    // Points TMPDIR at a directory that is never created; the fallback test expects exactly this
    // path.
    ScopedEnv tmpdir{"TMPDIR", (dir.path() / "system-temp").string()};
    SessionState session;
    RecordingSteps steps;
    // The status variable is the session's own, so every protocol call InitSession makes lands in
    // session.ProtocolStatus.
    ProtocolLibrary protocol{SharedLibrary(fs::path(PARTCALC_PROTOCOL_LIBRARY)),
                             session.ProtocolStatus};

    SessionStartTest() {
        fs::create_directories(profile);
        fs::create_directories(temp);
        WriteHostIni(profile, {}, temp.string() + "/");
    }

    std::string SessionFile(const std::string& name) const {
        return (temp / (name + ".tmp")).string();
    }

    // Prepares protocol NAME as a host does.
    void PrepareProtocol(const std::string& name) {
        std::string open = name;
        std::int16_t status = 0;
        // A separate binding with its own status; after the last call that status holds the
        // close's result, which the assertion checks.
        ProtocolLibrary host(SharedLibrary(fs::path(PARTCALC_PROTOCOL_LIBRARY)), status);
        host.Lib_Com_OpenProtocol(open);
        host.Lib_Com_PutGlobalData(name, "Standard", "ISO");
        host.Lib_Com_PutGlobalData(name, "Language", "en");
        host.Lib_Com_PutGlobalData(name, "BOM1", "Y");
        host.Lib_Com_PutGlobalData(name, "BOM3", "N");
        host.Lib_Com_PutDataFile(name, "DIR|BOLT");
        host.Lib_Com_CloseProtocol(name);
        ASSERT_EQ(status, 1);
    }

    bool Start(const std::string& commandLine) {
        // The message table is read from partcalc.msg in the test directory.
        return InitSession(session, protocol, steps, commandLine, dir.path() / "partcalc.msg");
    }

    // Loads the library afresh and returns -99 if the entry point is missing or writes no code.
    std::int32_t ReturnCode(const std::string& name) {
        SharedLibrary library{fs::path(PARTCALC_PROTOCOL_LIBRARY)};
        auto* get = library.Symbol<std::int32_t(const char*, std::int32_t*)>("Com_GetDDErrCode");
        std::int32_t code = -99;
        EXPECT_NE(get, nullptr);
        if (get != nullptr) {
            get(name.c_str(), &code);
        }
        return code;
    }
};

TEST(ProtocolNameFromCommandLine, AcceptsOnlyTheHostsCommandLine) {
    // The switch matches in any case and the name is upper-cased and trimmed; the character after
    // "/C_BASE" is skipped, so "/C_BASEXname" gives "NAME" and two spaces still give "PRO1"; a
    // bare switch gives an empty name, and names holding "..", slashes or tabs are refused.
    const std::vector<std::pair<std::string, std::optional<std::string>>> cases = {
        {"/c_base abc", "ABC"},
        {"/C_BASE  Pro1 ", "PRO1"},
        {"/C_BASE", ""},
        {"/C_BASEXname", "NAME"},
        {"C_BASE abc", std::nullopt},
        {"", std::nullopt},
        {"/C_BAS", std::nullopt},
        {"/C_BASE ../etc", std::nullopt},
        {"/C_BASE a/b", std::nullopt},
        {"/C_BASE a\\b", std::nullopt},
        {"/C_BASE a\tb", std::nullopt},
        {"/C_BASE ..", std::nullopt},
    };
    for (const auto& [line, expected] : cases) {
        EXPECT_EQ(ProtocolNameFromCommandLine(line), expected) << line;
    }
}

TEST_F(SessionStartTest, ReadsWhatTheHostPreparedInOrder) {
    PrepareProtocol("P1");
    // Appends the sections the host adds to the session file: a drawing id, a recalc request and
    // two view entries.
    WriteFile(SessionFile("P1"), ReadFile(SessionFile("P1")) +
                                     "[Acad]\nId=D-42\nReCalc=1\n[Main]\nView=A\n[View]\nView=B\n");
    WriteFile(dir.path() / "partcalc.msg", "0:Title\n34:Yes\n");

    ASSERT_TRUE(Start("/C_BASE p1"));

    // The lower-case "p1" from the command line comes back upper-cased.
    EXPECT_EQ(session.ProtocolName, "P1");
    EXPECT_EQ(session.TempDirectory, temp.string());
    EXPECT_EQ(session.ClipProtocolName, "VOKCLIP");
    EXPECT_EQ(session.DataFileName, "DIR|BOLT");
    EXPECT_EQ(session.Standard, "ISO");
    EXPECT_EQ(session.Language, "en");
    EXPECT_EQ(session.Bom1, "Y");
    EXPECT_EQ(session.Bom3, "N");
    EXPECT_EQ(session.DrawingId, "D-42");
    // The view name is taken from [Main], not from [View].
    EXPECT_EQ(session.ViewName, "A");
    EXPECT_EQ(session.DataHandle, 7);
    EXPECT_TRUE(session.RecalcMode);
    // A recalc request of 1 is acknowledged by writing 2 back.
    EXPECT_EQ(ReadIniString(SessionFile("P1"), "Acad", "ReCalc", ""), "2");
    EXPECT_EQ(MessageText(session.MessageTable, 34), "Yes");
    // Start-up never stores values or shows the host dialog; those steps belong to the finish.
    const std::vector<std::string> expected = {"InitData", "TranslateForm", "InitSheets",
                                               "LoadProtocolValues P1"};
    EXPECT_EQ(steps.calls, expected);
}

TEST_F(SessionStartTest, RefusedCommandLinesTouchNothing) {
    for (const std::string line : {"C_BASE P1", "", "/C_BASE ../P1", "/C_BASE x/y"}) {
        steps.calls.clear();
        EXPECT_FALSE(Start(line)) << line;
        // Each refused line beeps, ends with exit code 1 and creates nothing in the temp
        // directory.
        EXPECT_EQ(steps.calls, (std::vector<std::string>{"Beep", "EndAtOnce 1"})) << line;
        EXPECT_TRUE(fs::is_empty(temp)) << line;
    }
}

TEST_F(SessionStartTest, EmptyProtocolNameGetsANewProtocol) {
    ASSERT_TRUE(Start("/C_BASE"));
    EXPECT_FALSE(session.ProtocolName.empty());
    EXPECT_TRUE(fs::exists(SessionFile(session.ProtocolName)));
    EXPECT_EQ(steps.calls.back(), "LoadProtocolValues " + session.ProtocolName);
}

TEST_F(SessionStartTest, RecalcRequestIsAcknowledged) {
    const std::vector<std::tuple<std::string, bool, std::string>> cases = {
        {"", false, "0"},
        {"ReCalc=1\n", true, "2"},
        {"ReCalc=2\n", false, "0"},
        {"ReCalc=yes\n", false, "0"},
    };
    // Reads the temp directory first, because the session file path of "R" depends on it.
    ReadTempDirectory(session);
    for (const auto& [line, mode, written] : cases) {
        WriteFile(SessionFile("R"), "[Acad]\n" + line);
        // Starting from the opposite mode shows that each case sets the flag rather than leaving
        // it.
        session.RecalcMode = !mode;
        ReadRecalcFlag(session, "R");
        EXPECT_EQ(session.RecalcMode, mode) << line;
        // Only exactly "1" turns recalc on and writes "2"; a missing key, "2" or "yes" turns it
        // off and writes "0".
        EXPECT_EQ(ReadIniString(SessionFile("R"), "Acad", "ReCalc", ""), written) << line;
    }
}

TEST_F(SessionStartTest, TempDirectoryFallsBackToTheUsersOwn) {
    ReadTempDirectory(session);
    EXPECT_EQ(session.TempDirectory, temp.string());
    // Once the host ini no longer names the Temp directory, the session falls back to $TMPDIR,
    // even though that directory does not exist yet.
    WriteHostIni(profile, "/data");
    ReadTempDirectory(session);
    EXPECT_EQ(session.TempDirectory, (dir.path() / "system-temp").string());

    // Without $TMPDIR the sessions go into the user's private runtime folder,
    // never into a folder other users share.
    const fs::path runtime = dir.path() / "runtime";
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    ScopedEnv runtimeEnv{"XDG_RUNTIME_DIR", runtime.string()};
    // An empty TMPDIR counts as unset here.
    ScopedEnv noTmpdir{"TMPDIR", ""};
    ReadTempDirectory(session);
    EXPECT_EQ(session.TempDirectory, (runtime / "partcalc").string());
    // The session folder is created for the owner alone.
    EXPECT_EQ(fs::status(runtime / "partcalc").permissions(), fs::perms::owner_all);
}

TEST_F(SessionStartTest, AFailingStepDoesNotStopTheStartUp) {
    PrepareProtocol("P2");
    steps.failIn = "TranslateForm";
    ASSERT_TRUE(Start("/C_BASE P2"));
    // The throw in TranslateForm is absorbed, and the remaining steps still run up to loading the
    // values.
    EXPECT_EQ(steps.calls.back(), "LoadProtocolValues P2");
}

TEST_F(SessionStartTest, MissingProtocolLibraryIsQuiet) {
    ProtocolLibrary missing{SharedLibrary(fs::path("/nonexistent/libvokcomm.so")),
                            session.ProtocolStatus};
    // Without the library the start still succeeds: the name comes from the command line, the
    // protocol values stay empty, all four steps run and, with no message file, no table is
    // allocated.
    ASSERT_TRUE(InitSession(session, missing, steps, "/C_BASE P3", dir.path() / "none.msg"));
    EXPECT_EQ(session.ProtocolName, "P3");
    EXPECT_EQ(session.DataFileName, "");
    EXPECT_EQ(session.Standard, "");
    EXPECT_EQ(steps.calls.size(), 4u);
    EXPECT_FALSE(session.MessageTable.IsAllocated());
}

TEST_F(SessionStartTest, ConfirmStoresThenReturnsOneAndEnds) {
    PrepareProtocol("P4");
    WriteFile(SessionFile("P4"), ReadFile(SessionFile("P4")) + "[Main]\nView=A\n[View]\nView=B\n");
    ASSERT_TRUE(Start("/C_BASE P4"));
    steps.calls.clear();
    // The store hook reopens the protocol, writes a value and checks that the return code is still
    // not 1 before its own close.
    steps.store = [&](const std::string& name) {
        protocol.Lib_Com_OpenProtocol(session.ProtocolName);
        protocol.Lib_Com_PutDataParam(name, "d", "12.5", "mm");
        // The return code never reaches the file before the values: it
        // goes with them, in the store's close.
        EXPECT_NE(ReturnCode(name), 1);
        protocol.Lib_Com_CloseProtocol(name);
    };
    FinishAndReturn(session, protocol, steps);

    EXPECT_EQ(ReturnCode("P4"), 1);
    const std::string file = SessionFile("P4");
    // On finish, the view name "A" is written to [View] View, [View] Main and [Main] View alike.
    EXPECT_EQ(ReadIniString(file, "View", "View", ""), "A");
    EXPECT_EQ(ReadIniString(file, "View", "Main", ""), "A");
    EXPECT_EQ(ReadIniString(file, "Main", "View", ""), "A");
    std::string value;
    std::string unit;
    protocol.Lib_Com_OpenProtocol(session.ProtocolName);
    protocol.Lib_Com_GetDataParam("P4", "d", value, unit, "");
    protocol.Lib_Com_CloseProtocol("P4");
    EXPECT_EQ(value, "12.5");
    const std::vector<std::string> expected = {"StoreProtocolValues P4", "ShowHostDialog P4",
                                               "EndAtOnce 0"};
    // A confirmed finish stores the values, shows the host dialog, then ends with exit code 0.
    EXPECT_EQ(steps.calls, expected);
}

TEST_F(SessionStartTest, ConfirmStopsWhenTheProtocolCannotBeStored) {
    PrepareProtocol("P6");
    ASSERT_TRUE(Start("/C_BASE P6"));
    steps.calls.clear();
    steps.store = [&](const std::string& name) {
        protocol.Lib_Com_OpenProtocol(session.ProtocolName);
        protocol.Lib_Com_PutDataParam(name, "d", "12", "mm");
        protocol.Lib_Com_CloseProtocol(name);
    };
    // A directory where the lock file belongs makes every store fail.
    const fs::path lock = LockFilePath(SessionFile("P6"));
    fs::remove(lock);
    fs::create_directory(lock);
    // A failed store stops the finish straight after the store step, leaving the return code unset
    // to 1.
    EXPECT_FALSE(FinishAndReturn(session, protocol, steps));
    EXPECT_EQ(steps.calls, std::vector<std::string>{"StoreProtocolValues P6"});
    EXPECT_NE(ReturnCode("P6"), 1);

    fs::remove(lock);
    steps.calls.clear();
    // Once the lock path is cleared, the same finish is repeated and succeeds.
    EXPECT_TRUE(FinishAndReturn(session, protocol, steps));
    EXPECT_EQ(ReturnCode("P6"), 1);
    EXPECT_EQ(steps.calls.back(), "EndAtOnce 0");
}

TEST_F(SessionStartTest, CancelReturnsZeroAndGoesOn) {
    PrepareProtocol("P5");
    ASSERT_TRUE(Start("/C_BASE P5"));
    steps.calls.clear();
    CancelAndReturn(session, protocol, steps);
    EXPECT_EQ(ReturnCode("P5"), 0);
    // Cancelling writes code 0 and only shows the host dialog: nothing is stored and the module
    // does not end.
    EXPECT_EQ(steps.calls, std::vector<std::string>{"ShowHostDialog P5"});
}

} // namespace
} // namespace partcalc
