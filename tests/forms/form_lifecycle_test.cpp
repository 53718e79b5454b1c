// The whole life of the form against the real host libraries: load from a
// protocol the host prepared, then confirm or close.
#include "catalog/installation.h"
#include "form_fixture.h"
#include "session/messages.h"
#include "util/sibling_names.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace partcalc {
namespace {

namespace fs = std::filesystem;
using testing::FormFixture;
using testing::Installation;
using testing::ReadFile;
using testing::WriteFile;

constexpr const char* kPin = R"(
[part]
caption = Cylindrical pin
picture = pin.svg

[key d]
unit    = mm
default = 6

[key l]
unit    = mm
default = 30

[calc m]
unit    = g
formula = d * l
)";

class FormLifecycleTest : public ::testing::Test {
protected:
    Installation installation;
    FormFixture f{fs::path(PARTCALC_PROTOCOL_LIBRARY), fs::path(PARTCALC_DATA_LIBRARY)};
    std::int16_t hostStatus = 0;
    ProtocolLibrary host{SharedLibrary(fs::path(PARTCALC_PROTOCOL_LIBRARY)), hostStatus};

    FormLifecycleTest() {
        WriteFile(installation.Data().parent_path() / "profile" / "Tessaron.INI",
                  "[DataBases]\nVokData=" + installation.Data().string() +
                      "\nTemp=" + f.dir.path().string() + "\n");
        installation.AddDataFile("pin.cbf", kPin);
        installation.AddProofFile("pin.pro", "[PROOF]\n1=#proof#1 $d\n[Message]\n1=45\n");
        installation.SetSheetList("[SHEETS]\n1=pin.cbf\n");
        WriteFile(f.environment.messageFile,
                  "0:Pin calculation\n3:OK\n17:No sheets\n34:Yes\n35:No\n45:d must be positive\n");
        f.environment.sheetList = installation.SheetList();
        f.session = SessionState{};

        std::string name = "P1";
        host.Lib_Com_OpenProtocol(name);
        host.Lib_Com_PutGlobalData(name, "Standard", "ISO");
        host.Lib_Com_PutGlobalData(name, "Language", "en");
        host.Lib_Com_PutDataFile(name, "DIR|PIN");
        host.Lib_Com_PutDataParam(name, "l", "45,5", "mm");
        host.Lib_Com_CloseProtocol(name);
    }

    std::int32_t ReturnCode() {
        SharedLibrary library{fs::path(PARTCALC_PROTOCOL_LIBRARY)};
        auto* get = library.Symbol<std::int32_t(const char*, std::int32_t*)>("Com_GetDDErrCode");
        std::int32_t code = -99;
        if (get != nullptr) {
            get("P1", &code);
        }
        return code;
    }

    std::string Param(const std::string& key) {
        std::string name = "P1";
        host.Lib_Com_OpenProtocol(name);
        std::string value;
        std::string unit;
        host.Lib_Com_GetDataParam(name, key, value, unit, "<missing>");
        host.Lib_Com_CloseProtocol(name);
        return value;
    }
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
    EXPECT_EQ(f.services.calls, (std::vector<std::string>{"ShowHostDialog P1", "EndAtOnce 0"}));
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
    EXPECT_EQ(f.services.calls, (std::vector<std::string>{"ShowHostDialog P1", "EndAtOnce 0"}));
    EXPECT_EQ(ReturnCode(), 1);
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
