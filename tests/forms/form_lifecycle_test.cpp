// The whole life of the form against the real host libraries: load from a
// protocol the host prepared, then confirm or close.
#include "form_fixture.h"
#include "session/messages.h"
#include "support/host_protocol.h"
#include "support/installation.h"
#include "support/pin_sheet.h"
#include "util/sibling_names.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace partcalc {
namespace {

namespace fs = std::filesystem;
using testing::FormFixture;
using testing::HostProtocol;
using testing::Installation;
using testing::kPinData;
using testing::kPinMessages;
using testing::kPinProof;
using testing::ReadFile;
using testing::WriteFile;

class FormLifecycleTest : public ::testing::Test {
protected:
    Installation installation;
    FormFixture f{fs::path(PARTCALC_PROTOCOL_LIBRARY), fs::path(PARTCALC_DATA_LIBRARY)};
    HostProtocol host{fs::path(PARTCALC_PROTOCOL_LIBRARY)};

    FormLifecycleTest() {
        installation.UseTemp(f.dir.path());
        installation.AddDataFile("pin.cbf", kPinData);
        installation.AddProofFile("pin.pro", kPinProof);
        installation.SetSheetList("[SHEETS]\n1=pin.cbf\n");
        WriteFile(f.environment.messageFile, kPinMessages);
        f.environment.sheetList = installation.SheetList();
        f.session = SessionState{};

        host.Prepare("P1", "DIR|PIN", {{"l", "45,5", "mm"}});
    }

    std::int32_t ReturnCode() const { return host.ReturnCode("P1"); }
    std::string Param(const std::string& key) { return host.Value("P1", key); }
};

TEST_F(FormLifecycleTest, LoadShowsTheProtocolsSheetAndValues) {
    TemplateForm& form = f.Form();
    ASSERT_TRUE(form.Load("/C_BASE p1"));
    EXPECT_EQ(f.session.ProtocolName, "P1");
    EXPECT_EQ(f.services.calls,
              (std::vector<std::string>{"ApplyFontSettings", "RestorePlacement"}));
    ASSERT_EQ(form.Tabs().size(), 1u);
    EXPECT_EQ(form.SelectedTab(), 1u);
    EXPECT_EQ(form.Window().caption, "Pin calculation : 1 - Cylindrical pin");
    EXPECT_EQ(form.ConfirmButton().caption, "OK");
    EXPECT_EQ(f.Row(1).Combo_L.text, "6");
    EXPECT_EQ(f.Row(2).Combo_L.text, "45.5");
    EXPECT_EQ(form.RowColumns(), kRowColumns);
}

TEST_F(FormLifecycleTest, AWrongCommandLineEndsWithABeep) {
    EXPECT_FALSE(f.Form().Load("C_BASE p1"));
    EXPECT_EQ(f.ui.beeps, 1);
    EXPECT_EQ(f.services.calls, (std::vector<std::string>{"ApplyFontSettings", "EndAtOnce 1"}));
    EXPECT_TRUE(f.Form().Tabs().empty());
}

TEST_F(FormLifecycleTest, ConfirmHandsEveryValueBackWithReturnCode1) {
    TemplateForm& form = f.Form();
    ASSERT_TRUE(form.Load("/C_BASE P1"));
    form.Shown();
    form.EntryTextChanged(1, "8");
    f.services.calls.clear();
    form.Confirm();
    EXPECT_TRUE(f.ui.messages.empty());
    EXPECT_EQ(f.services.calls,
              (std::vector<std::string>{"ShowHostDialog P1", "SavePlacement", "EndAtOnce 0"}));
    EXPECT_EQ(ReturnCode(), 1);
    EXPECT_EQ(Param("d"), "8");
    EXPECT_EQ(Param("l"), "45.5");
    EXPECT_EQ(Param("TabKey"), "PIN.CBF");
    EXPECT_EQ(Param("m"), "364");
}

TEST_F(FormLifecycleTest, AConfirmThatCannotBeStoredSaysSoAndKeepsTheForm) {
    TemplateForm& form = f.Form();
    ASSERT_TRUE(form.Load("/C_BASE P1"));
    form.Shown();
    // A directory where the session file's lock file belongs: no store of
    // that file can be made.
    const fs::path lock = LockFilePath(f.dir.path() / "P1.tmp");
    fs::remove(lock);
    fs::create_directory(lock);
    f.services.calls.clear();
    form.Confirm();
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].first, std::string(kNotHandedText));
    EXPECT_TRUE(f.services.calls.empty()) << "no host dialog and no end";
    EXPECT_NE(ReturnCode(), 1);
    EXPECT_EQ(ReadFile(f.dir.path() / "P1.tmp").find("\nd="), std::string::npos);

    fs::remove(lock);
    form.Confirm();
    EXPECT_EQ(f.services.calls,
              (std::vector<std::string>{"ShowHostDialog P1", "SavePlacement", "EndAtOnce 0"}));
    EXPECT_EQ(ReturnCode(), 1);
}

// A second part type whose keys the pin does not have.
constexpr const char* kRingData = R"(
[part]
caption = Ring

[key w]
unit    = mm
default = 3

[calc a]
unit    = mm2
formula = w * w
)";

// After a confirm whose values could not be stored, the next confirm or close
// hands the host what it would hand on a fresh start, nothing of the attempt.
TEST_F(FormLifecycleTest, AFailedConfirmLeavesNothingForTheNextWayOut) {
    installation.AddDataFile("ring.cbf", kRingData);
    installation.AddProofFile("ring.pro", "[PROOF]\n1=#proof#1 $w\n[Message]\n1=45\n");
    installation.SetSheetList("[SHEETS]\n1=pin.cbf\n2=ring.cbf\n");
    for (const bool confirmAgain : {true, false}) {
        SCOPED_TRACE(confirmAgain ? "confirm on the other sheet" : "close");
        host.Prepare("P1", "DIR|PIN", {{"l", "45,5", "mm"}});
        FormFixture g{fs::path(PARTCALC_PROTOCOL_LIBRARY), fs::path(PARTCALC_DATA_LIBRARY)};
        g.environment = f.environment;
        g.session = SessionState{};
        TemplateForm& form = g.Form();
        ASSERT_TRUE(form.Load("/C_BASE P1"));
        form.Shown();
        const fs::path lock = LockFilePath(f.dir.path() / "P1.tmp");
        fs::remove(lock);
        fs::create_directory(lock);
        form.EntryTextChanged(1, "8");
        form.Confirm();
        ASSERT_EQ(g.ui.messages.size(), 1u);
        fs::remove(lock);
        if (confirmAgain) {
            form.TabClick(2);
            form.Confirm();
            EXPECT_EQ(ReturnCode(), 1);
            EXPECT_EQ(Param("TabKey"), "RING.CBF");
            EXPECT_EQ(Param("w"), "3");
        } else {
            form.Close();
            EXPECT_EQ(ReturnCode(), 0);
        }
        for (const char* key : {"d", "m", "n"}) {
            EXPECT_EQ(Param(key), "<missing>") << key;
        }
    }
}

TEST_F(FormLifecycleTest, AFailingProofKeepsTheFormRunning) {
    TemplateForm& form = f.Form();
    ASSERT_TRUE(form.Load("/C_BASE P1"));
    form.EntryTextChanged(1, "-2");
    f.services.calls.clear();
    form.Confirm();
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].first, "d must be positive");
    EXPECT_TRUE(f.services.calls.empty());
    EXPECT_EQ(Param("d"), "<missing>");
}

TEST_F(FormLifecycleTest, ClosingWritesReturnCode0AndUnloads) {
    f.forms.forms.push_back({"FrmShow", 9});
    TemplateForm& form = f.Form();
    ASSERT_TRUE(form.Load("/C_BASE P1"));
    form.Shown();
    f.services.calls.clear();
    form.Close();
    EXPECT_EQ(ReturnCode(), 0);
    EXPECT_EQ(f.services.calls,
              (std::vector<std::string>{"ShowHostDialog P1", "ClosePictureWindow", "SavePlacement",
                                        "ProcessPendingEvents"}));
    EXPECT_FALSE(form.IsVisible());
    EXPECT_EQ(f.view.log.back(), "Hidden TemplateForm");
    form.Terminate();
    EXPECT_EQ(f.services.calls.back(), "ReleaseWindowManager");
}

} // namespace
} // namespace partcalc
