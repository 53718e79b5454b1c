// Copy in one module and Paste in a second, through the host simulator's
// calculation server on a private session bus and the real protocol library.
#include "services/clipboard_transfer.h"
#include "services/dbus_host_objects.h"
#include "services/dbus_names.h"
#include "session/protocol_binding.h"
#include "support/temp_dir.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <map>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

// Declared for posix_spawn in SetUp, so the host inherits the test's environment: the private
// session bus and the TESSARON_HOME that the fixture's members set before SetUp runs.
extern char** environ;

namespace partcalc::testing {
namespace {

namespace fs = std::filesystem;

// One module's session over the real protocol library. Its form holds a few
// values; storing writes them into a protocol, loading reads them back.
struct Module {
    SessionState session;
    // Declared after session, so session is built first and its ProtocolStatus exists when the
    // library is bound to it.
    ProtocolLibrary protocol{SharedLibrary(fs::path(PARTCALC_PROTOCOL_LIBRARY)),
                             session.ProtocolStatus};
    std::map<std::string, std::string> form;
    // Counts calls of the load function; the tests expect one after a paste of real content and
    // none after a paste from an empty clipboard.
    int loads = 0;

    // Both modules in a test get the same temp directory and the same clip protocol name, so the
    // clip that one writes is the one the other finds.
    Module(const fs::path& temp, const std::string& name) {
        session.TempDirectory = temp.string();
        session.ProtocolName = name;
        session.ClipProtocolName = "VOKCLIP";
    }

    // Gives the load function first and the store function second, both capturing this, so the
    // Module must outlive any ClipboardTransfer built from them.
    ProtocolTransfer Transfer() {
        return {[this](const std::string& name) {
                    ++loads;
                    // The open call gets a copy, so whatever it does to its argument leaves name
                    // intact as the key for the calls below.
                    std::string opened = name;
                    protocol.Lib_Com_OpenProtocol(opened);
                    for (auto& [key, value] : form) {
                        std::string unit;
                        // Only keys already in form are read, each into its own value; so the
                        // form's key set decides what a load fills, and the unit is dropped.
                        protocol.Lib_Com_GetDataParam(name, key, value, unit, "");
                    }
                    protocol.Lib_Com_CloseProtocol(name);
                },
                [this](const std::string& name) {
                    std::string opened = name;
                    protocol.Lib_Com_OpenProtocol(opened);
                    // Stores the data file, then each form value with the unit "mm".
                    protocol.Lib_Com_PutDataFile(name, "hexbolt");
                    for (const auto& [key, value] : form) {
                        protocol.Lib_Com_PutDataParam(name, key, value, "mm");
                    }
                    protocol.Lib_Com_CloseProtocol(name);
                }};
    }
};

class ClipboardRoundTrip : public ::testing::Test {
protected:
    // QtDBus needs an application object; it and its argc and argv are static so they outlive
    // every test in the suite.
    static void SetUpTestSuite() {
        static int argc = 1;
        static char name[] = "clipboard_round_trip_test";
        static char* argv[] = {name, nullptr};
        static QCoreApplication app(argc, argv);
    }

    void SetUp() override {
        const std::string host = PARTCALC_HOST;
        const std::string profile = (dir.path() / "profile").string();
        const std::string data = PARTCALC_SAMPLE_DATA;
        // The host serves for at most 60 seconds on the protocol FIRST with the data file hexbolt.
        std::vector<std::string> args = {host,         "--profile", profile,      "--data",
                                         data,         "--serve",   "--timeout",  "60",
                                         "--protocol", "FIRST",     "--datafile", "hexbolt"};
        // The pointers point into args, which must stay unchanged until posix_spawn has returned.
        std::vector<char*> argv;
        for (std::string& arg : args) {
            argv.push_back(arg.data());
        }
        argv.push_back(nullptr);
        ASSERT_EQ(::posix_spawn(&hostPid, host.c_str(), nullptr, nullptr, argv.data(), environ), 0);
        // The host serves its objects once it has prepared the session.
        QDBusConnectionInterface* bus = QDBusConnection::sessionBus().interface();
        ASSERT_NE(bus, nullptr) << "no session bus: run under dbus-run-session";
        // Polls every 50 ms, at most 200 times, so the host gets about 10 seconds to register.
        for (int i = 0; i < 200 && !bus->isServiceRegistered(dbus::kCalcServerService); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_TRUE(bus->isServiceRegistered(dbus::kCalcServerService));
    }

    // Waiting after SIGTERM reaps the host so it cannot linger into the next test.
    void TearDown() override {
        if (hostPid > 0) {
            ::kill(hostPid, SIGTERM);
            int status = 0;
            ::waitpid(hostPid, &status, 0);
        }
    }

    // Lies under the profile given as TESSARON_HOME.
    fs::path Temp() const { return dir.path() / "profile" / "temp"; }

    // Declared before home, so the path exists when home is built; home is destroyed first, before
    // the directory is removed.
    TempDir dir;
    ScopedEnv home{"TESSARON_HOME", (dir.path() / "profile").string()};
    pid_t hostPid = 0;
};

TEST_F(ClipboardRoundTrip, PasteInASecondModuleFillsItFromTheFirst) {
    Module first(Temp(), "FIRST");
    first.form = {{"d", "16"}, {"l", "70"}};
    ClipboardTransfer copy(first.session, first.Transfer(), MakeCalcServer);
    copy.CopyCalculation("TEMPLATECALCULATION", "Part calculation 1");
    ASSERT_TRUE(copy.HasCalcServer());

    Module second(Temp(), "SECOND");
    second.form = {{"d", "10"}, {"l", "30"}};
    // SECOND gets its own values stored first, so the paste must replace real content rather than
    // fill an empty protocol.
    second.Transfer().StoreProtocolValues("SECOND");
    ClipboardTransfer paste(second.session, second.Transfer(), MakeCalcServer);
    paste.PasteCalculation("TARK", "Part calculation 2");

    EXPECT_EQ(second.loads, 1);
    EXPECT_EQ(second.form, (std::map<std::string, std::string>{{"d", "16"}, {"l", "70"}}));
    // The paste fills the form but keeps the module on its own protocol.
    EXPECT_EQ(second.session.ProtocolName, "SECOND");
}

// Nothing was copied, so the paste finds no clip and calls no load.
TEST_F(ClipboardRoundTrip, AnEmptyClipboardLeavesTheSecondModuleAsItWas) {
    Module second(Temp(), "SECOND");
    second.form = {{"d", "10"}};
    ClipboardTransfer paste(second.session, second.Transfer(), MakeCalcServer);
    paste.PasteCalculation("TARK", "Part calculation 2");
    EXPECT_EQ(second.loads, 0);
    EXPECT_EQ(second.form.at("d"), "10");
}

} // namespace
} // namespace partcalc::testing
