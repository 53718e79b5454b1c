// Bad input on purpose, against the real module: protocol names that could
// leave the temp directory, very long names and values, numbers beyond every
// range stored by the host or typed by the user, a sheet list one entry too
// long, and window places beyond what a window can take.
#include "faults/module_run.h"
#include "support/temp_dir.h"
#include "util/sibling_names.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

namespace partcalc::faults {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ReadFile;
using testing::WriteFile;

const std::string k200Nines(200, '9');
const std::string k200Letters(200, 'x');

// Only the module's output may differ after a refused start, besides the
// user's private runtime folder, which start-up makes before it reads the
// command line.
const std::set<std::string> kOutputOnly = {"module.out", "module.err", "runtime/"};

TEST(BadInput, ProtocolNamesThatCouldLeaveTheTempDirectoryAreRefusedAndTouchNothing) {
    ModuleInstallation installation;
    ASSERT_TRUE(installation.PrepareSession({.serve = false})) << installation.HostLog();
    for (const std::string name : {"../ESCAPE", "..", "SUB/NAME", "/ABSOLUTE", "BACK\\SLASH",
                                   "CONTROL\x01CHAR", "TAB\tNAME", "NEW\nLINE", "DELETE\x7f"}) {
        SCOPED_TRACE(name);
        const RunResult run = RunModule(installation, {"/C_BASE", name}, {}, [] {});
        ExpectCleanEnd(run, kOutputOnly, 1);
    }
}

TEST(BadInput, ANameTooLongForAFileNameLeavesNothingBehind) {
    ModuleInstallation installation;
    ASSERT_TRUE(installation.PrepareSession()) << installation.HostLog();
    const std::string name(300, 'N');
    // Nothing of the protocol can be read or stored; the rows start from
    // their defaults, which pass the checks, and confirming says that the
    // values could not be handed over. Only the name's short lock file is made.
    const RunResult run = RunModule(installation, {"/C_BASE", name}, {}, ConfirmIsRefusedThenExit);
    std::set<std::string> writes = UsualWrites();
    writes.insert(LockFilePath("profile/temp/" + name + ".tmp").string());
    ExpectCleanEnd(run, writes);
    EXPECT_EQ(run.sessionAfter, run.sessionBefore);
}

TEST(BadInput, UnreadableNumbersKeepTheDefaultAndAnyFlagOtherThanOneIsNo) {
    ModuleInstallation installation;
    ASSERT_TRUE(installation.PrepareSession(
        {.values = {"d=12", "l=45", "lk=-1e400", "m=1e999", "full=" + k200Nines}}))
        << installation.HostLog();
    const RunResult run = RunModule(installation, {}, Confirm);
    ExpectCleanEnd(run, UsualWrites());
    ExpectConfirmedHexbolt(run);
    // Numbers beyond the floating-point range leave the row at its default.
    EXPECT_EQ(run.session.Get("DataParams", "lk"), "35|mm");
    EXPECT_EQ(run.session.Get("DataParams", "m"), "8.4|mm");
    EXPECT_EQ(run.session.Get("DataParams", "full"), "0|");
}

TEST(BadInput, AHostsTextBeyondItsBufferThatNoListItemHoldsIsNeverHandedBack) {
    ModuleInstallation installation;
    ASSERT_TRUE(installation.PrepareSession({.values = {"d=12", "l=45", "cls=" + k200Letters}}))
        << installation.HostLog();
    // The text arrives cut to its buffer of 50 characters; no item of the
    // strict list holds it, so confirming refuses it and nothing is handed.
    const RunResult run = RunModule(installation, {}, [] {
        const auto window = WaitForModuleWindow();
        ASSERT_TRUE(window);
        display::Keys(*window, {"Return"});
        const auto box = WaitForBoxBeside(*window, 60s);
        ASSERT_TRUE(box) << "no message box named the refused row";
        std::this_thread::sleep_for(800ms);
        display::Keys(*box, {"Return"});
        // The refused row has the focus with its list open.
        std::this_thread::sleep_for(800ms);
        display::Keys(*window, {"Escape", "alt+f", "x"});
    });
    ExpectCleanEnd(run, UsualWrites());
    EXPECT_EQ(run.session.Get("Protocol", "ReturnCode"), "0");
    EXPECT_EQ(run.session.Get("DataParams", "cls"), k200Letters + "|ND");
}

// The module is still at work `wait` after the keys, with no window but its
// own main window (no message box).
void ExpectOnlyTheMainWindowAfter(ModuleInstallation& installation, const std::string& window,
                                  std::chrono::milliseconds wait) {
    std::this_thread::sleep_for(wait);
    EXPECT_TRUE(installation.Module().Running()) << "the module ended";
    EXPECT_EQ(display::WaitForWindow("partcalc", false, 1s), window) << "another window showed";
}

TEST(BadInput, ANumberBeyondWhatTheChecksCanHoldEndsThemSilentlyAndConfirmGoesNoFurther) {
    ModuleInstallation installation;
    ASSERT_TRUE(installation.PrepareSession({.values = {"d=" + k200Nines, "l=45"}}))
        << installation.HostLog();
    const RunResult run = RunModule(installation, {}, [&] {
        const auto window = WaitForModuleWindow();
        ASSERT_TRUE(window);
        // From the length: in d, the strict list would refuse the entry first.
        display::Keys(*window, {"Tab", "Return"});
        ExpectOnlyTheMainWindowAfter(installation, *window, 2s);
        display::Keys(*window, {"alt+f", "x"});
    });
    ExpectCleanEnd(run, UsualWrites());
    EXPECT_EQ(run.session.Get("Protocol", "ReturnCode"), "0");
    EXPECT_EQ(run.session.Get("DataParams", "d"), k200Nines + "|ND");
    EXPECT_EQ(run.session.Get("DataParams", "TabKey"), std::nullopt);
}

// The pin's length takes any positive number, so a typed one reaches confirm
// and the protocol as the form holds it.
TEST(BadInput, ATypedNumberStopsAtWhatTheProtocolHandsBackWhole) {
    ModuleInstallation installation;
    ASSERT_TRUE(installation.PrepareSession({.values = {"d=6", "l=30"}, .dataFile = "pin"}))
        << installation.HostLog();
    const std::string digits(400, '9');
    const RunResult run = RunModule(installation, {}, [&] {
        const auto window = WaitForModuleWindow();
        ASSERT_TRUE(window);
        // The rows: d, l, ... The focus starts in d.
        display::Keys(*window, {"Tab", "ctrl+a"});
        display::Type(*window, digits);
        display::Keys(*window, {"Return"});
    });
    ExpectCleanEnd(run, UsualWrites());
    // The keys beyond 50 characters beep; the number is handed back as it
    // stands, never cut by the protocol.
    EXPECT_EQ(run.session.Get("Protocol", "ReturnCode"), "1") << run.sessionAfter;
    EXPECT_EQ(run.session.Get("DataParams", "l"), digits.substr(0, 50) + "|mm");
    EXPECT_EQ(run.session.Get("DataParams", "d"), "6|mm");
}

TEST(BadInput, ASheetListOfTwoHundredFiftyFiveEntriesLoadsNoSheet) {
    ModuleInstallation installation;
    ASSERT_TRUE(installation.PrepareSession()) << installation.HostLog();
    std::string list = "[SHEETS]\n";
    for (int n = 1; n <= 255; ++n) {
        list += std::to_string(n) + "=sheet" + std::to_string(n) + ".cbf\n";
    }
    WriteFile(installation.Program() / "partcalc.ini", list);
    const RunResult run = RunModule(installation, {}, [&] {
        // The error box comes before the main window.
        const auto box = display::WaitForWindow("partcalc", false, 60s);
        ASSERT_TRUE(box) << "no window appeared";
        std::this_thread::sleep_for(800ms);
        display::Keys(*box, {"Return"});
        const auto window = WaitForModuleWindow();
        ASSERT_TRUE(window) << "the main window did not appear";
        EXPECT_NE(*window, *box) << "no error box came first";
        // Without a sheet, confirming does nothing.
        display::Keys(*window, {"Return"});
        ExpectOnlyTheMainWindowAfter(installation, *window, 1s);
        display::Keys(*window, {"alt+f", "x"});
    });
    ExpectCleanEnd(run, UsualWrites());
    EXPECT_EQ(run.session.Get("Protocol", "ReturnCode"), "0");
    EXPECT_EQ(run.session.Get("DataParams", "TabKey"), std::nullopt);
    EXPECT_EQ(run.session.Get("DataParams", "d"), "12|ND");
}

TEST(BadInput, AStoredWindowPlaceBeyondWhatAWindowTakesLeavesTheWindowOnTheScreen) {
    struct Place {
        const char* top;
        const char* left;
        const char* height;
        const char* width;
    };
    for (const Place place :
         {Place{"300", "300", "5115", "40000"}, Place{"99999", "99999", "5115", "10035"},
          Place{"300", "300", "1e999", "-99999"}}) {
        SCOPED_TRACE(std::string(place.width) + " wide at " + place.left);
        ModuleInstallation installation;
        ASSERT_TRUE(installation.PrepareSession()) << installation.HostLog();
        const fs::path settings = installation.Settings() / "tessaron" / "partcalc.conf";
        fs::create_directories(settings.parent_path());
        WriteFile(settings, std::string("[TemplateForm]\nWindow%20Property\\0=0\n") +
                                "Window%20Property\\1=" + place.top + "\n" +
                                "Window%20Property\\2=" + place.left + "\n" +
                                "Window%20Property\\3=" + place.height + "\n" +
                                "Window%20Property\\4=" + place.width + "\n");
        std::optional<display::Geometry> geometry;
        const RunResult run = RunModule(installation, {}, [&] {
            const auto window = WaitForModuleWindow();
            ASSERT_TRUE(window);
            geometry = display::GeometryOf(*window);
            display::Keys(*window, {"alt+f", "x"});
        });
        ExpectCleanEnd(run, UsualWrites());
        ASSERT_TRUE(geometry);
        // The display is 1280 x 1024.
        EXPECT_TRUE(geometry->x >= 0 && geometry->x < 1280 && geometry->y >= 0 &&
                    geometry->y < 1024)
            << geometry->x << "," << geometry->y;
        EXPECT_TRUE(geometry->width > 0 && geometry->width <= 1280) << geometry->width;
        // Closing stores the place the window really had.
        const IniDocument stored = IniDocument::Parse(ReadFile(settings));
        const auto width = stored.Get("TemplateForm", "Window%20Property\\4");
        ASSERT_TRUE(width);
        EXPECT_TRUE(std::atoi(width->c_str()) > 0 && std::atoi(width->c_str()) <= 32767) << *width;
    }
}

} // namespace
} // namespace partcalc::faults
