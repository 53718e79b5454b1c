/*
 * Tests ProtocolLibrary, the wrappers around the protocol functions of a shared library: the
 * argument order and buffer sizes they pass, how they keep and report a status, and how they clean
 * the texts the library writes back. Most tests load the library that MisbehaveControl steers,
 * which sets the status and text each call returns and logs every call it receives. Binding gives
 * each wrapper a status variable and a sink that collects reports. Further tests build bindings
 * over a missing library and over one without the entry points, and the round-trip tests drive the
 * host's real protocol library inside private directories.
 */
#include "misbehave_control.h"
#include "session/protocol_binding.h"
#include "support/temp_dir.h"
#include "util/text_utils.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>
#include <vokcomm.h>

namespace partcalc {
namespace {

using testing::MisbehaveControl;

// None of the tests makes the library return this value, so finding it in the status after a call
// shows the wrapper left the variable untouched.
constexpr std::int16_t kEarlierStatus = 7;

// A binding whose reports are collected, over a library of the test's choice.
struct Binding {
    explicit Binding(SharedLibrary library)
        : protocol(std::move(library), status,
                   [this](std::string_view text) { reports.emplace_back(text); }) {}

    // status and reports must stay declared before protocol: members are built in declaration
    // order, and protocol is handed both the status variable and a sink that appends to reports.
    std::int16_t status = kEarlierStatus;
    std::vector<std::string> reports;
    ProtocolLibrary protocol;
};

class ProtocolBindingTest : public ::testing::Test {
protected:
    // Declared before binding, so the control exists before the binding loads the same library.
    MisbehaveControl control{PARTCALC_MISBEHAVE_LIBRARY};
    Binding binding{SharedLibrary(std::filesystem::path(PARTCALC_MISBEHAVE_LIBRARY))};
    ProtocolLibrary& protocol = binding.protocol;
};

// Status 1 is the only success: it reports nothing, while 0 and negative codes both produce a
// report with the function name and the code.
TEST(ReportCallErrorTest, ReportsEveryStatusButOne) {
    std::vector<std::string> reports;
    const ReportSink sink = [&](std::string_view text) { reports.emplace_back(text); };
    ReportCallError(1, "Com_CloseProtocol", sink);
    EXPECT_TRUE(reports.empty());
    ReportCallError(-3, "Com_CloseProtocol", sink);
    ReportCallError(0, "Cbf_SetDataFile", sink);
    EXPECT_EQ(reports, (std::vector<std::string>{"Error in calling: Com_CloseProtocol (return -3)",
                                                 "Error in calling: Cbf_SetDataFile (return 0)"}));
}

// Every wrapper hands its arguments over in the library's order, with texts
// as given and result buffers of the fixed sizes.
TEST_F(ProtocolBindingTest, PassesArgumentsAndBuffersInOrder) {
    // In the expected log, a bare bracketed number is the size of the result buffer the library
    // received, and a number with colon and text is a buffer holding the caller's own text, so an
    // empty name yields [200] while "calc1" yields [5:calc1].
    struct Case {
        std::function<void(ProtocolLibrary&)> call;
        std::string log;
    };
    // text and unit are shared by reference across the cases, so each case sets them first with
    // the comma operator before calling.
    std::string text;
    std::string unit;
    const std::vector<Case> cases = {
        {[&](ProtocolLibrary& p) { text.clear(), p.Lib_Com_OpenProtocol(text); },
         "Com_OpenProtocol([200])"},
        {[&](ProtocolLibrary& p) { text = "calc1", p.Lib_Com_OpenProtocol(text); },
         "Com_OpenProtocol([5:calc1])"},
        {[](ProtocolLibrary& p) { p.Lib_Com_CloseProtocol("P1"); }, "Com_CloseProtocol(\"P1\")"},
        {[&](ProtocolLibrary& p) { p.Lib_Com_GetGlobalData("P1", "Standard", text); },
         "Com_GetGlobalData(\"P1\",\"Standard\",[50])"},
        {[](ProtocolLibrary& p) { p.Lib_Com_PutGlobalData("P1", "Language", "EN"); },
         "Com_PutGlobalData(\"P1\",\"Language\",\"EN\")"},
        {[&](ProtocolLibrary& p) {
             unit.clear(), p.Lib_Com_GetDataParam("P1", "d", text, unit, "");
         },
         "Com_GetDataParam(\"P1\",\"d\",[50],[8])"},
        {[&](ProtocolLibrary& p) {
             unit = "ND", p.Lib_Com_GetDataParam("P1", "d", text, unit, "");
         },
         "Com_GetDataParam(\"P1\",\"d\",[50],[2:ND])"},
        // The value goes as given: a text row keeps its commas, and the form
        // hands every number row over with a point already.
        {[](ProtocolLibrary& p) { p.Lib_Com_PutDataParam("P1", "d", "12.5", "mm"); },
         "Com_PutDataParam(\"P1\",\"d\",\"12.5\",\"mm\")"},
        {[](ProtocolLibrary& p) { p.Lib_Com_PutDataParam("P1", "t", "M6, zinc plated", ""); },
         "Com_PutDataParam(\"P1\",\"t\",\"M6, zinc plated\",\"\")"},
        {[&](ProtocolLibrary& p) { p.Lib_Com_GetDataFile("P1", text); },
         "Com_GetDataFile(\"P1\",[200])"},
        {[](ProtocolLibrary& p) { p.Lib_Com_PutDataFile("P1", "bolt|pin"); },
         "Com_PutDataFile(\"P1\",\"bolt|pin\")"},
        {[](ProtocolLibrary& p) { p.Lib_Com_PutDDErrCode("P1", 1); }, "Com_PutDDErrCode(\"P1\",1)"},
    };
    // Each case is checked against the log straight after its own call, so it must produce exactly
    // one log line.
    for (const Case& c : cases) {
        c.call(protocol);
        EXPECT_EQ(control.TakeLog(), c.log + "\n");
    }
    // No failing status was set, so every wrapper is expected to leave the success status 1 and
    // report nothing.
    EXPECT_TRUE(binding.reports.empty());
    EXPECT_EQ(binding.status, 1);
}

// A failing status is kept by every wrapper; only the gets of global data and
// of data parameters stay silent about it.
TEST_F(ProtocolBindingTest, KeepsFailingStatusAndReportsUnderTheFunctionName) {
    struct Case {
        std::function<void(ProtocolLibrary&)> call;
        std::string reportedName; // empty: never reported
    };
    std::string text;
    std::string unit;
    const std::vector<Case> cases = {
        {[&](ProtocolLibrary& p) { text = "P1", p.Lib_Com_OpenProtocol(text); },
         "Com_OpenProtocol"},
        {[](ProtocolLibrary& p) { p.Lib_Com_CloseProtocol("P1"); }, "Com_CloseProtocol"},
        {[&](ProtocolLibrary& p) { p.Lib_Com_GetGlobalData("P1", "k", text); }, ""},
        {[](ProtocolLibrary& p) { p.Lib_Com_PutGlobalData("P1", "k", "v"); }, "Com_PutGlobalData"},
        {[&](ProtocolLibrary& p) { p.Lib_Com_GetDataParam("P1", "k", text, unit, "x"); }, ""},
        {[](ProtocolLibrary& p) { p.Lib_Com_PutDataParam("P1", "k", "1", "mm"); },
         "Com_PutDataParam"},
        {[&](ProtocolLibrary& p) { p.Lib_Com_GetDataFile("P1", text); }, "Com_GetDataFile"},
        {[](ProtocolLibrary& p) { p.Lib_Com_PutDataFile("P1", "f"); }, "Com_PutDataFile"},
        {[](ProtocolLibrary& p) { p.Lib_Com_PutDDErrCode("P1", 0); }, "Com_PutDDErrCode"},
    };
    // Both -3 and 0 count as failures, since only 1 is success.
    for (const std::int32_t status : {-3, 0}) {
        control.SetStatus(status);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.reportedName.empty() ? "silent get" : c.reportedName);
            // Resetting before each call means a status equal to the failing code can only have
            // been written by this call.
            binding.status = kEarlierStatus;
            binding.reports.clear();
            c.call(protocol);
            // Even the silent gets keep the failing status; they only skip the report.
            EXPECT_EQ(binding.status, status);
            if (c.reportedName.empty()) {
                EXPECT_TRUE(binding.reports.empty());
            } else {
                EXPECT_EQ(binding.reports,
                          std::vector<std::string>{"Error in calling: " + c.reportedName +
                                                   " (return " + std::to_string(status) + ")"});
            }
        }
    }
}

// The status variable is 16-bit: a status beyond it leaves the variable as
// it was, while the report names the real code.
TEST_F(ProtocolBindingTest, StatusBeyondSixteenBitsIsReportedButNotKept) {
    // 70000 and -40000 lie outside the 16-bit range -32768..32767, and 65537 would wrap to 1 if
    // truncated, so this case shows a large failure is never stored as a false success.
    for (const std::int32_t status : {70000, -40000, 65537}) {
        control.SetStatus(status);
        binding.reports.clear();
        protocol.Lib_Com_CloseProtocol("P1");
        EXPECT_EQ(binding.status, kEarlierStatus);
        EXPECT_EQ(binding.reports, std::vector<std::string>{"Error in calling: Com_CloseProtocol "
                                                            "(return " +
                                                            std::to_string(status) + ")"});
    }
}

// With an empty name the wrapper takes what the library wrote: a short name, nothing at all, or a
// buffer filled to its full 200 characters, which comes back at full length.
TEST_F(ProtocolBindingTest, OpenWithEmptyNameTakesTheNameTheLibraryWrote) {
    std::string name;
    control.SetText("P0042");
    protocol.Lib_Com_OpenProtocol(name);
    EXPECT_EQ(name, "P0042");

    control.SetNoText();
    name.clear();
    protocol.Lib_Com_OpenProtocol(name);
    EXPECT_EQ(name, "");

    control.SetFill();
    name.clear();
    protocol.Lib_Com_OpenProtocol(name);
    EXPECT_EQ(name, MisbehaveControl::Pattern(200));
}

// A given name is kept even when the library writes nothing back.
TEST_F(ProtocolBindingTest, OpenWithNameKeepsIt) {
    std::string name = "calc1";
    control.SetNoText();
    protocol.Lib_Com_OpenProtocol(name);
    EXPECT_EQ(name, "calc1");
}

// What the library writes into a result buffer, and what the wrapper makes of it.
TEST_F(ProtocolBindingTest, CleansTextResults) {
    struct Write {
        std::function<void(const MisbehaveControl&)> set;
        std::string global;   // 50 characters
        std::string dataFile; // 200 characters
        std::string unit;     // 8 characters
    };
    // Leading spaces are dropped while inner ones stay, so "  a b" becomes "a b", and a full
    // buffer comes back at its own size: 50, 200 or 8 characters.
    const std::vector<Write> writes = {
        {[](const MisbehaveControl& c) { c.SetFill(); }, MisbehaveControl::Pattern(50),
         MisbehaveControl::Pattern(200), MisbehaveControl::Pattern(8)},
        {[](const MisbehaveControl& c) { c.SetText("cm"); }, "cm", "cm", "cm"},
        {[](const MisbehaveControl& c) { c.SetText(""); }, "", "", ""},
        {[](const MisbehaveControl& c) { c.SetNoText(); }, "", "", ""},
        {[](const MisbehaveControl& c) { c.SetText("  a b"); }, "a b", "a b", "a b"},
    };
    for (const Write& w : writes) {
        w.set(control);
        // Preset to "earlier" so the test shows that a get replaces the variable's old contents.
        std::string value = "earlier";
        protocol.Lib_Com_GetGlobalData("P1", "k", value);
        EXPECT_EQ(value, w.global);
        std::string file = "earlier";
        protocol.Lib_Com_GetDataFile("P1", file);
        EXPECT_EQ(file, w.dataFile);
        std::string unit;
        protocol.Lib_Com_GetDataParam("P1", "k", value, unit, "dflt");
        EXPECT_EQ(unit, w.unit);
        // An empty written value makes GetDataParam fall back to its default "dflt".
        EXPECT_EQ(value, w.global.empty() ? "dflt" : w.global);
    }
}

// A failing get of global data still hands back the text the library wrote.
TEST_F(ProtocolBindingTest, FailedGetOfGlobalDataKeepsWhatTheLibraryWrote) {
    control.SetStatus(0);
    control.SetText("ISO");
    std::string value;
    protocol.Lib_Com_GetGlobalData("P1", "Standard", value);
    EXPECT_EQ(value, "ISO");
}

// Only success with a value that is not blank counts as a stored parameter.
TEST_F(ProtocolBindingTest, DataParamFallsBackToTheDefault) {
    struct Case {
        std::int32_t status;
        std::optional<std::string> written; // nothing: the library writes nothing
        std::string expected;
    };
    // Only status 1 with a non-blank value keeps it: " " is blank, 0, -3 and 70000 are failures,
    // and "12,5" comes back unchanged, comma included.
    const std::vector<Case> cases = {
        {1, "12", "12"}, {1, " ", "dflt"},          {0, "12", "dflt"},     {-3, "12", "dflt"},
        {1, "", "dflt"}, {1, std::nullopt, "dflt"}, {70000, "12", "dflt"}, {1, "12,5", "12,5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        control.SetStatus(c.status);
        if (c.written) {
            control.SetText(*c.written);
        } else {
            control.SetNoText();
        }
        std::string value = "earlier";
        std::string unit = "ND";
        protocol.Lib_Com_GetDataParam("P1", "d", value, unit, "dflt");
        EXPECT_EQ(value, c.expected);
    }
    // Although several cases fail, a get of a data parameter never reports.
    EXPECT_TRUE(binding.reports.empty());
}

// Without the library, or without its entry points, every call is skipped
// quietly: statuses stay, nothing is reported, prepared buffers come back empty.
void ExpectQuiet(SharedLibrary library) {
    // The binding is local, so its status starts at kEarlierStatus and its reports start empty.
    Binding binding(std::move(library));
    ProtocolLibrary& protocol = binding.protocol;
    std::string name;
    protocol.Lib_Com_OpenProtocol(name);
    EXPECT_EQ(name, "");
    name = "P1";
    protocol.Lib_Com_OpenProtocol(name);
    EXPECT_EQ(name, "P1");
    std::string value = "earlier";
    protocol.Lib_Com_GetGlobalData("P1", "Standard", value);
    EXPECT_EQ(value, "");
    std::string unit;
    // An empty unit and a default "dflt" give the default as value while the unit stays empty;
    // with an empty default and unit "ND", the value is empty and the unit is kept.
    protocol.Lib_Com_GetDataParam("P1", "d", value, unit, "dflt");
    EXPECT_EQ(value, "dflt");
    EXPECT_EQ(unit, "");
    unit = "ND";
    protocol.Lib_Com_GetDataParam("P1", "d", value, unit, "");
    EXPECT_EQ(value, "");
    EXPECT_EQ(unit, "ND");
    std::string file = "earlier";
    protocol.Lib_Com_GetDataFile("P1", file);
    EXPECT_EQ(file, "");
    protocol.Lib_Com_PutGlobalData("P1", "Standard", "ISO");
    protocol.Lib_Com_PutDataParam("P1", "d", "1,5", "mm");
    protocol.Lib_Com_PutDataFile("P1", "bolt");
    protocol.Lib_Com_PutDDErrCode("P1", 1);
    protocol.Lib_Com_CloseProtocol("P1");
    EXPECT_EQ(binding.status, kEarlierStatus);
    EXPECT_TRUE(binding.reports.empty());
}

TEST(ProtocolBindingMissingTest, MissingLibraryMakesEveryCallQuiet) {
    // A path that does not exist, so loading fails.
    ExpectQuiet(SharedLibrary(std::filesystem::path("/nonexistent/libvokcomm.so")));
}

TEST(ProtocolBindingMissingTest, MissingEntryPointsMakeEveryCallQuiet) {
    // A library that loads but exports none of the protocol functions.
    ExpectQuiet(SharedLibrary(std::string_view("libm.so.6")));
}

// Round trips through the host's real protocol library, in a private profile
// and temp directory.
class ProtocolBindingRoundTripTest : public ::testing::Test {
protected:
    // Both environment variables are declared before binding, so they are already set when the
    // real library is loaded; the library's files then land in these fresh directories.
    testing::TempDir home;
    testing::TempDir temp;
    testing::ScopedEnv homeEnv{"TESSARON_HOME", home.path().string()};
    testing::ScopedEnv tempEnv{"TMPDIR", temp.path().string()};
    Binding binding{SharedLibrary(std::filesystem::path(PARTCALC_PROTOCOL_LIBRARY))};
    ProtocolLibrary& protocol = binding.protocol;
};

TEST_F(ProtocolBindingRoundTripTest, WhatIsPutComesBackAfterClose) {
    std::string name;
    // An empty name asks the library to create a protocol and write its name.
    protocol.Lib_Com_OpenProtocol(name);
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(binding.status, 1);
    protocol.Lib_Com_PutGlobalData(name, "Standard", "DIN");
    protocol.Lib_Com_PutDataParam(name, "TabKey", "Bolt.cbf", "ND");
    protocol.Lib_Com_PutDataParam(name, "d", "12.5", "mm");
    protocol.Lib_Com_PutDataFile(name, "Pin|Bolt");
    protocol.Lib_Com_PutDDErrCode(name, 1);
    protocol.Lib_Com_CloseProtocol(name);
    EXPECT_EQ(binding.status, 1);
    // The streamed message is built only when the expectation fails, so front() runs only when a
    // report exists.
    EXPECT_TRUE(binding.reports.empty()) << binding.reports.front();
    // The session file is the upper-cased protocol name with ".tmp", placed in the TMPDIR
    // directory.
    EXPECT_TRUE(std::filesystem::exists(temp.path() / (UpperCase(name) + ".tmp")));

    std::string again = name;
    // Reopening with an existing name returns that same name.
    protocol.Lib_Com_OpenProtocol(again);
    EXPECT_EQ(again, name);
    std::string value;
    protocol.Lib_Com_GetGlobalData(name, "Standard", value);
    EXPECT_EQ(value, "DIN");
    protocol.Lib_Com_GetGlobalData(name, "Language", value);
    // A key never put comes back empty.
    EXPECT_EQ(value, "");
    std::string unit;
    protocol.Lib_Com_GetDataParam(name, "d", value, unit, "dflt");
    EXPECT_EQ(value, "12.5");
    EXPECT_EQ(unit, "mm");
    unit = "ND";
    // A parameter never put falls back to the default.
    protocol.Lib_Com_GetDataParam(name, "missing", value, unit, "dflt");
    EXPECT_EQ(value, "dflt");
    std::string file;
    protocol.Lib_Com_GetDataFile(name, file);
    EXPECT_EQ(file, "Pin|Bolt");
    protocol.Lib_Com_CloseProtocol(name);
    EXPECT_EQ(binding.status, 1);
    EXPECT_TRUE(binding.reports.empty());

    // The host reads the return code after the module has ended.
    const SharedLibrary host(std::filesystem::path(PARTCALC_PROTOCOL_LIBRARY));
    // The symbol is typed from the Com_GetDDErrCode declaration in vokcomm.h, and a separate load
    // of the library reads the code that the earlier close wrote.
    auto* getCode = host.Symbol<decltype(Com_GetDDErrCode)>("Com_GetDDErrCode");
    ASSERT_NE(getCode, nullptr);
    std::int32_t code = -1;
    EXPECT_EQ(getCode(name.c_str(), &code), COM_OK);
    EXPECT_EQ(code, 1);
}

TEST_F(ProtocolBindingRoundTripTest, FailuresOfTheRealLibraryAreKeptAndReported) {
    // A name that would leave the temp directory is refused.
    std::string name = "../escape";
    protocol.Lib_Com_OpenProtocol(name);
    // Any status other than 1 is accepted here; the check is that it was kept and reported once
    // under the real code.
    EXPECT_NE(binding.status, 1);
    ASSERT_EQ(binding.reports.size(), 1U);
    EXPECT_EQ(binding.reports.front(),
              "Error in calling: Com_OpenProtocol (return " + std::to_string(binding.status) + ")");
    binding.reports.clear();
    // A protocol never opened also fails, and that failure is reported as well.
    protocol.Lib_Com_PutDataFile("NEVEROPENED", "Pin");
    EXPECT_NE(binding.status, 1);
    EXPECT_EQ(binding.reports.size(), 1U);
}

} // namespace
} // namespace partcalc
