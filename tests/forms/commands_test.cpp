/*
 * Drives the template form through a FormFixture and compares the services' recorded calls, the UI
 * messages and beeps, and the view's log lines with expected strings. The fixture's SetUp shows
 * one Bolt sheet with six rows in Add order (d, alpha, n, l, h, cls), two extender buttons and one
 * proof whose message 45 is stored before TranslateForm. Tests that read or choose the measure
 * item click Tools first each time, so the item's state follows the current focus. Tests that need
 * other sheets build their own fixture.
 */
#include "form_fixture.h"
#include "session/messages.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace partcalc {
namespace {

using testing::FormFixture;
using testing::MakeParameter;
using testing::ReadFile;
using testing::SheetBuilder;

class CommandsTest : public ::testing::Test {
protected:
    FormFixture f;
    TemplateForm* form = nullptr;

    void SetUp() override {
        // Row 6 is a strict list: its text must be one of the two VList values, and 9.9 is
        // refused.
        Parameter cls = MakeParameter("cls", "ND", "s", "8.8");
        cls.VType = "L";
        cls.VList = {"4.6", "8.8"};
        // The first extender types $d into h and -$d into l, as ExtenderClick(1) later shows.
        // Typing -1 into d makes the proof fail with message 45.
        form = &f.Show({SheetBuilder("A.CBF", "Bolt")
                            .Add(MakeParameter("d", "MM", "n", "10"))
                            .Add(MakeParameter("alpha", "deg", "n", "30"))
                            .Add(MakeParameter("n", "ND", "n", "3"))
                            .Add(MakeParameter("l", "km", "n", "1"))
                            .Add(MakeParameter("h", "mm", "n", "5"))
                            .Add(cls)
                            .AddExtender("Same", "201;equal $d h;equal -$d l")
                            .AddExtender("Two", "202")
                            .AddProof("#proof#1 $d", "45")
                            .Build()});
        f.session.MessageTable.Store(45, "Value must be positive");
        form->TranslateForm();
        // Cleared so that only lines caused by each test are in the log, not those of showing and
        // translating.
        f.view.log.clear();
    }

    bool MeasureEnabled() const { return form->Menu(MenuId::MNU_Odmer).enabled; }
};

TEST_F(CommandsTest, ToolsMenuEnablesMeasuringForLengthRows) {
    struct Case {
        ControlId focus;
        bool enabled;
    };
    const std::vector<Case> cases = {
        {{ControlKind::Combo_L, 1}, true},          // MM, case ignored
        {{ControlKind::Combo_L, 2}, false},         // deg
        {{ControlKind::Combo_L, 3}, false},         // ND shows no unit
        {{ControlKind::Combo_L, 4}, true},          // km
        {{ControlKind::Command1}, false},           // not an array element
        {{ControlKind::TabStrip1}, false},          //
        {{ControlKind::CommandExtender, 1}, true},  // follows row 1's unit
        {{ControlKind::CommandExtender, 2}, false}, // follows row 2's unit
    };
    // Each case moves the focus and then clicks Tools, so the item is judged for that control and
    // never carries over from the previous case.
    for (const auto& c : cases) {
        form->ControlFocus(c.focus);
        form->MenuClick(MenuId::MNU_Tools);
        EXPECT_EQ(MeasureEnabled(), c.enabled) << testing::Name(c.focus);
    }
    form->ControlFocus({ControlKind::Combo_L, 1});
    form->MenuClick(MenuId::MNU_Tools);
    EXPECT_TRUE(MeasureEnabled());
    // The view itself must have been told the latest state, not only the form's model.
    EXPECT_EQ(f.view.Lines("Menu MNU_Odmer").back(), "Menu MNU_Odmer Menu 30");
}

TEST_F(CommandsTest, MeasureWritesOnlyIntoTheFocusedEntryField) {
    form->ControlFocus({ControlKind::Combo_L, 5});
    form->MenuClick(MenuId::MNU_Tools);
    form->MenuClick(MenuId::MNU_Odmer);
    // Row 5 (h, mm) is focused, so the measurement goes into control 5.
    EXPECT_EQ(f.services.calls.back(), "MeasureIntoControl 5");

    // On extender button 1 the item follows row 1 (mm) but does nothing.
    f.services.calls.clear();
    form->ControlFocus({ControlKind::CommandExtender, 1});
    form->MenuClick(MenuId::MNU_Tools);
    ASSERT_TRUE(MeasureEnabled());
    form->MenuClick(MenuId::MNU_Odmer);
    EXPECT_TRUE(f.services.calls.empty());

    // A disabled item cannot be chosen.
    form->ControlFocus({ControlKind::Combo_L, 2});
    form->MenuClick(MenuId::MNU_Tools);
    form->MenuClick(MenuId::MNU_Odmer);
    // Row 2 is in degrees, so the item stays disabled and the click runs nothing.
    EXPECT_TRUE(f.services.calls.empty());
}

TEST_F(CommandsTest, ContextHelpAsksForTheFocusedRowsTopicThenTheSheets) {
    struct Case {
        ControlId focus;
        const char* call;
    };
    for (const Case& c : std::vector<Case>{
             {{ControlKind::Combo_L, 1}, "ShowHelpTopic a-d a"},
             {{ControlKind::Combo_L, 6}, "ShowHelpTopic a-cls a"},
             {{ControlKind::Command1}, "ShowHelpTopic a"},
         }) {
        // With a row focused the call names the row's topic ("a-" plus the parameter name) and
        // then the sheet's; off the rows only the sheet's topic "a" is asked for.
        form->ControlFocus(c.focus);
        f.services.calls.clear();
        form->ContextHelp();
        EXPECT_EQ(f.services.calls, std::vector<std::string>{c.call});
    }
}

TEST(AccessKeys, AButtonGivesWayToTheMenusAndTheCommandButtons) {
    FormFixture f;
    TemplateForm& form = f.Show({SheetBuilder("BORE.CBF", "Bore")
                                     .Add(MakeParameter("d", "mm", "n", "10"))
                                     .AddExtender("Flat bottom", "211")
                                     .AddExtender("Apply", "212")
                                     .Build()});
    // Message numbers with their texts: File and Exit belong to the menus, Transfer to the hidden
    // transfer menu, Copy to a menu item, and Accept to the confirm button.
    for (const auto& [number, text] : std::vector<std::pair<std::int16_t, std::string>>{
             {22, "&File"}, {25, "E&xit"}, {26, "T&ransfer"}, {27, "&Copy"}, {3, "&Accept"}}) {
        f.session.MessageTable.Store(number, text);
    }
    form.TranslateForm();
    form.TabClick(1);
    // The buttons give way: "Flat bottom" cannot take f (File) and gets the b of its second word;
    // "Apply" cannot take a (Accept) and gets p.
    EXPECT_EQ(form.Menu(MenuId::MNU_File).caption, "&File");
    EXPECT_EQ(form.ConfirmButton().caption, "&Accept");
    EXPECT_EQ(form.Extenders()[0].caption, "Flat &bottom");
    EXPECT_EQ(form.Extenders()[1].caption, "A&pply");
    // Within a menu only its own items count: Exit keeps its x.
    EXPECT_EQ(form.Menu(MenuId::MNU_Exit).caption, "E&xit");
}

TEST_F(CommandsTest, MenuItemsCallTheirServices) {
    form->MenuClick(MenuId::MNU_Open);
    form->MenuClick(MenuId::MNU_Save);
    form->MenuClick(MenuId::MNU_Help);
    form->MenuClick(MenuId::MNU_File);
    // Copy, Paste and the protocol summary are hidden: nothing runs them.
    form->MenuClick(MenuId::MNU_Copy);
    form->MenuClick(MenuId::MNU_Paste);
    form->MenuClick(MenuId::MNU_Protocol);
    // File only opens its menu and the hidden items do nothing, so just Open, Save and Help reach
    // the services, and the viewer shows nothing.
    EXPECT_EQ(f.services.calls, (std::vector<std::string>{"OpenCalculationFile",
                                                          "SaveCalculationFile TEMPLATECALCULATION",
                                                          "ShowHelpFile"}));
    EXPECT_TRUE(f.viewer.shown.empty());
}

TEST_F(CommandsTest, ExitClosesTheFormOnce) {
    form->MenuClick(MenuId::MNU_Exit);
    form->Close();
    // Close after Exit adds no second dialog or placement save: the end runs once.
    EXPECT_EQ(f.services.calls, (std::vector<std::string>{"ShowHostDialog P1", "SavePlacement",
                                                          "ProcessPendingEvents"}));
    EXPECT_FALSE(form->Window().visible);
}

TEST_F(CommandsTest, TranslateFormSetsEveryCaption) {
    EXPECT_EQ(form->Window().caption, "Part calculation : 1");
    EXPECT_EQ(form->ApplicationTitle(), "Part calculation : 1");
    EXPECT_EQ(form->CheckButton().caption, "Check");
    EXPECT_EQ(form->ConfirmButton().caption, "OK");
    EXPECT_EQ(form->Frame().caption, "Parameters");
    EXPECT_EQ(form->Menu(MenuId::MNU_Help).caption, "Menu 32");
    EXPECT_EQ(form->Menu(MenuId::MNU_Nul_1).caption, "-");

    // The recalculate caption only shows after a second TranslateForm; setting the mode alone
    // changes no caption.
    f.session.RecalcMode = true;
    form->TranslateForm();
    EXPECT_EQ(form->ConfirmButton().caption, "Recalculate");
}

TEST_F(CommandsTest, CheckShowsTheFailingProofAndKeepsRunning) {
    // Check returns an optional outcome; a passing one shows no message.
    const auto passing = form->Check();
    ASSERT_TRUE(passing.has_value());
    EXPECT_TRUE(passing->Passes());
    EXPECT_TRUE(f.ui.messages.empty());

    form->TypeEntryText(1, "-1");
    const auto outcome = form->Check();
    ASSERT_TRUE(outcome.has_value());
    EXPECT_EQ(outcome->verdict, ProofVerdict::Violated);
    EXPECT_EQ(outcome->message, "Value must be positive");
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].first, "Value must be positive");
    EXPECT_EQ(f.ui.messages[0].second, MessageIcon::Exclamation);
    // Confirm runs the same proof, shows the message a second time and hands nothing to the host.
    form->Confirm();
    EXPECT_EQ(f.ui.messages.size(), 2u);
    EXPECT_TRUE(f.services.calls.empty()); // nothing handed back, no end
}

TEST_F(CommandsTest, ConfirmWithPassingProofsStoresEverythingAndEnds) {
    std::vector<std::string> atEnd;
    // The hook records the calls made up to the end, so the order before EndAtOnce is what is
    // checked.
    f.services.onEnd = [&] { atEnd = f.services.calls; };
    form->TypeEntryText(1, "12");
    // Shown, the form stores its placement on the way out, after the host
    // has everything.
    form->Shown();
    form->Confirm();
    EXPECT_TRUE(f.ui.messages.empty());
    EXPECT_EQ(atEnd,
              (std::vector<std::string>{"ShowHostDialog P1", "SavePlacement", "EndAtOnce 0"}));
    // The drawing's id and view went back into the session file.
    EXPECT_NE(ReadFile(f.dir.path() / "P1.tmp").find("[View]"), std::string::npos);
    // Set to A for the sheet file A.CBF.
    EXPECT_EQ(f.session.DataFileName, "A");
}

// Enter, an access key and the menu press a command while the entry field
// keeps the focus: the field's leave rules run first, as if it were left.
TEST_F(CommandsTest, CommandsRunTheFocusedFieldsLeaveRulesFirst) {
    struct Way {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<Way> ways = {
        {"Confirm", [this] { form->Confirm(); }},
        {"Check", [this] { form->Check(); }},
        {"Save", [this] { form->MenuClick(MenuId::MNU_Save); }},
        {"Extender", [this] { form->ExtenderClick(2); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // A strict-list entry outside its list: refused as on leaving.
        form->EntryFocus(6);
        form->EntryTextChanged(6, "9.9");
        f.services.calls.clear();
        f.view.log.clear();
        // Beeps are counted from here: the refused list entry adds exactly one, and the later
        // completion of ".5" adds none.
        const int beeps = f.ui.beeps;
        way.run();
        EXPECT_TRUE(f.services.calls.empty());
        EXPECT_EQ(f.ui.beeps, beeps + 1);
        EXPECT_EQ(f.view.Lines("Popup"), std::vector<std::string>{"Popup 6"});
        EXPECT_EQ(form->FocusedControl(), (ControlId{ControlKind::Combo_L, 6}));
        // Puts a list value back so that the second half of the loop starts from a valid row 6.
        form->EntryTextChanged(6, "8.8");

        // An uncompleted number is completed before anything reads it.
        form->EntryFocus(1);
        form->EntryTextChanged(1, ".5");
        std::string atEnd;
        // Captures the row's text at the moment of the end, which proves it was completed before
        // the host got it.
        f.services.onEnd = [&] { atEnd = f.Row(1).Combo_L.text; };
        f.services.calls.clear();
        way.run();
        EXPECT_EQ(f.Row(1).Combo_L.text, "0.5");
        EXPECT_EQ(f.ui.beeps, beeps + 1);
        if (std::string(way.name) == "Confirm") {
            EXPECT_EQ(atEnd, "0.5");
        }
        if (std::string(way.name) == "Save") {
            EXPECT_EQ(f.services.calls,
                      std::vector<std::string>{"SaveCalculationFile TEMPLATECALCULATION"});
        }
        f.services.onEnd = nullptr;
    }
}

// A value that never had the focus (from the host, a file, an extender) is
// checked like a typed one before anything leaves the form.
TEST_F(CommandsTest, EveryRowIsCheckedBeforeAnythingLeaves) {
    f.session.MessageTable.Store(kRefusedEntryMessage, "|1 refuses |2");
    struct Way {
        const char* name;
        std::function<void()> run;
    };
    const std::vector<Way> ways = {
        {"Confirm", [this] { form->Confirm(); }},
        {"Check", [this] { form->Check(); }},
        {"Save", [this] { form->MenuClick(MenuId::MNU_Save); }},
    };
    struct Bad {
        std::int16_t row;
        std::string text;
        std::string shown; // what the view is told
    };
    // A number that is not whole gets a caret over all of its text, starting at 0 with its length:
    // "45.5.7" gives 0 6 and "1 20" gives 0 4. A list value gets the popup instead.
    const std::vector<Bad> bads = {
        {6, "9.9", "Popup 6"},
        {1, "45.5.7", "Caret 1 0 6"},
        {2, "1 20", "Caret 2 0 4"},
    };
    for (const Way& way : ways) {
        for (const Bad& bad : bads) {
            SCOPED_TRACE(std::string(way.name) + " " + bad.text);
            form->TypeEntryText(bad.row, bad.text);
            // Focus moves to row 3 so the bad row is one that does not have the focus; the check
            // must still find it and move the focus back to it.
            form->EntryFocus(3);
            f.services.calls.clear();
            f.ui.messages.clear();
            f.view.log.clear();
            const int beeps = f.ui.beeps;
            way.run();
            EXPECT_TRUE(f.services.calls.empty());
            EXPECT_EQ(f.ui.beeps, beeps + 1);
            ASSERT_EQ(f.ui.messages.size(), 1u);
            EXPECT_EQ(f.ui.messages[0].first,
                      f.Row(static_cast<std::size_t>(bad.row)).Label1.caption + " refuses " +
                          bad.text);
            EXPECT_EQ(form->FocusedControl(), (ControlId{ControlKind::Combo_L, bad.row}));
            // Picks the view lines of the expected kind by their first word, Popup or Caret, and
            // looks for the exact line among them.
            const auto shown = f.view.Lines(bad.shown.substr(0, bad.shown.find(' ')));
            EXPECT_NE(std::find(shown.begin(), shown.end(), bad.shown), shown.end());
            // A valid value is put back so that the next case meets only its own bad row.
            form->TypeEntryText(bad.row, bad.row == 6 ? "8.8" : "10");
        }
    }
}

TEST_F(CommandsTest, ExtenderButtonsTypeIntoTheirTargets) {
    form->TypeEntryText(1, "25");
    form->ExtenderClick(1);
    EXPECT_EQ(f.Row(5).Combo_L.text, "25");
    // Extender 1 types d's 25 into h (row 5) and its negation into l (row 4).
    EXPECT_EQ(f.Row(4).Combo_L.text, "-25");
    EXPECT_EQ(form->SetDefaultValue("h"), "25");
    // Numbers without a button, 3 and 0, are passed; nothing is expected of these calls but that
    // they return.
    form->ExtenderClick(3); // no such button
    form->ExtenderClick(0);
}

TEST_F(CommandsTest, ShowProtocolWritesTheSummaryAndShowsIt) {
    f.session.Bom1 = "Y";
    f.session.Bom3 = "N";
    form->ShowProtocol();
    const auto file = f.dir.path() / "temp.txt";
    // The summary holds the window caption, a blank line, Bom1 and Bom3 joined by a space, then
    // blank lines, each line ending in CR LF.
    EXPECT_EQ(ReadFile(file), form->Window().caption + "\r\n\r\nY N\r\n\r\n\r\n");
    EXPECT_EQ(f.viewer.shown, (std::vector<std::filesystem::path>{file}));
}

TEST(ShowProtocol, ShowsNothingWhenTheFileCannotBeWritten) {
    FormFixture f;
    // The folder does not exist, so the summary cannot be written and nothing is shown.
    f.environment.protocolSummary = f.dir.path() / "missing" / "temp.txt";
    f.Form().ShowProtocol();
    EXPECT_TRUE(f.viewer.shown.empty());
    // Nor without a folder to write it in.
    FormFixture without;
    // An empty summary path means no folder to write in; again nothing is shown.
    without.environment.protocolSummary.clear();
    without.Form().ShowProtocol();
    EXPECT_TRUE(without.viewer.shown.empty());
}

} // namespace
} // namespace partcalc
