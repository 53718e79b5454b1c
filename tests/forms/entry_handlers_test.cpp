#include "form_fixture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace partcalc {
namespace {

using testing::FormFixture;
using testing::MakeParameter;
using testing::SheetBuilder;

// One row per entry format, and a strict-list row.
class EntryHandlersTest : public ::testing::Test {
protected:
    FormFixture f;
    TemplateForm* form = nullptr;

    void SetUp() override {
        Parameter material = MakeParameter("material", "ND", "s");
        material.VType = "L";
        material.VList = {"Steel", "Copper"};
        Parameter strictWithoutList = MakeParameter("grade", "ND", "z");
        strictWithoutList.VType = "L";
        Parameter coated = MakeParameter("coated", "ND", "b", "No");
        coated.VList = {"Yes", "No"};
        form = &f.Show({SheetBuilder("A.CBF", "A")
                            .Add(MakeParameter("l", "mm", "n", "40"))
                            .Add(material)
                            .Add(MakeParameter("note", "ND", "z"))
                            .Add(coated)
                            .Add(strictWithoutList)
                            .Build(),
                        SheetBuilder("B.CBF", "B").AddNumbers(1).Build()});
        f.view.log.clear();
    }

    // Types a key at the end of the field's text, as the windows would.
    void Type(std::int16_t k, char32_t key) {
        const std::string text = f.Row(static_cast<std::size_t>(k)).Combo_L.text;
        const char32_t result = form->EntryKeyPress(k, key, static_cast<int>(text.size()), 0);
        if (result >= U' ') {
            form->EntryTextChanged(k, text + static_cast<char>(result));
        }
    }
};

TEST_F(EntryHandlersTest, TheListFillsOnTheFirstFocusAfterATabSwitch) {
    f.cursor.history.clear();
    form->EntryFocus(2);
    EXPECT_EQ(f.Row(2).Combo_L.list, (std::vector<std::string>{"Steel", "Copper"}));
    EXPECT_EQ(f.cursor.history.front(), kHourglass);
    EXPECT_EQ(f.view.Lines("List"), (std::vector<std::string>{"List 2 Steel Copper"}));

    form->EntryFocus(2);
    EXPECT_EQ(f.view.Lines("List").size(), 1u); // already filled

    form->EntryFocus(1); // a parameter without a list adds nothing
    EXPECT_TRUE(f.Row(1).Combo_L.list.empty());

    form->TabClick(2);
    form->TabClick(1);
    EXPECT_TRUE(f.Row(2).Combo_L.list.empty());
}

TEST_F(EntryHandlersTest, KeysAreFilteredOnlyInNumberFields) {
    const int before = f.ui.beeps;
    EXPECT_EQ(form->EntryKeyPress(1, U'x', 2, 0), 0u);
    EXPECT_EQ(f.ui.beeps, before + 1);
    for (const std::int16_t k : std::vector<std::int16_t>{2, 3}) {
        EXPECT_EQ(form->EntryKeyPress(k, U'x', 0, 0), U'x') << k;
        EXPECT_EQ(form->EntryKeyPress(k, U',', 0, 0), U',') << k;
    }
    EXPECT_EQ(f.ui.beeps, before + 1);
    EXPECT_EQ(f.Row(1).Combo_L.caret, 2);

    form->EntryTextChanged(1, "12");
    Type(1, U',');
    EXPECT_EQ(f.Row(1).Combo_L.text, "12.");
    Type(1, U',');
    Type(1, U'.');
    EXPECT_EQ(f.Row(1).Combo_L.text, "12.");
    EXPECT_EQ(f.ui.beeps, before + 3);

    form->EntryTextChanged(1, "5");
    EXPECT_EQ(form->EntryKeyPress(1, U'-', 0, 0), U'-');
    form->EntryTextChanged(1, "-5");
    EXPECT_EQ(form->EntryKeyPress(1, U'1', 0, 0), 0u);
    EXPECT_EQ(form->EntryKeyPress(1, U'1', 1, 0), U'1');

    // Delete (0x7F on X11) and Backspace edit a number field like any other.
    const int beeps = f.ui.beeps;
    for (const char32_t key : {U'\x7f', U'\b'}) {
        EXPECT_EQ(form->EntryKeyPress(1, key, 0, 0), key) << static_cast<unsigned>(key);
        EXPECT_EQ(form->EntryKeyPress(1, key, 1, 1), key) << static_cast<unsigned>(key);
    }
    EXPECT_EQ(f.ui.beeps, beeps);
}

TEST_F(EntryHandlersTest, LeavingAStrictListFieldNeedsAListItem) {
    struct Case {
        std::int16_t row;
        std::string text;
        bool leaves;
        std::string after;
    };
    const std::vector<Case> cases = {
        {2, "steel", true, "steel"}, {2, "Copper", true, "Copper"},
        {2, "Iron", false, "Iron"},  {2, "", true, "0"},
        {5, "", true, "0"},          {5, "A", false, "A"},
    };
    for (const auto& c : cases) {
        form->EntryFocus(c.row);
        form->EntryTextChanged(c.row, c.text);
        f.view.log.clear();
        const int beeps = f.ui.beeps;
        form->ControlFocus({ControlKind::Command1});
        EXPECT_EQ(form->EntryLostFocus(c.row), c.leaves) << c.row << " " << c.text;
        EXPECT_EQ(f.Row(static_cast<std::size_t>(c.row)).Combo_L.text, c.after) << c.text;
        if (c.leaves) {
            EXPECT_EQ(f.ui.beeps, beeps) << c.text;
            EXPECT_TRUE(f.view.Lines("Popup").empty()) << c.text;
        } else {
            EXPECT_EQ(f.ui.beeps, beeps + 1) << c.text;
            EXPECT_EQ(form->FocusedControl(), (ControlId{ControlKind::Combo_L, c.row}));
            const std::string element = std::to_string(c.row);
            EXPECT_EQ(f.view.Lines("Popup"), (std::vector<std::string>{"Popup " + element}));
            EXPECT_EQ(f.view.Lines("Focus"),
                      (std::vector<std::string>{"Focus Combo_L(" + element + ")"}));
        }
    }
}

TEST_F(EntryHandlersTest, LeavingCompletesNumberTextsInEveryField) {
    const std::vector<std::tuple<std::int16_t, std::string, std::string>> cases = {
        {1, ".5", "0.5"},     {1, "", "0"}, {1, "-3", "-3"},  {3, "", "0"},
        {3, ".txt", "0.txt"}, {4, "", "0"}, {4, "Yes", "Yes"}};
    for (const auto& [row, text, expected] : cases) {
        form->EntryKeyPress(row, U'\b', static_cast<int>(text.size()), 0);
        form->EntryTextChanged(row, text);
        f.view.log.clear();
        EXPECT_TRUE(form->EntryLostFocus(row));
        EXPECT_EQ(f.Row(static_cast<std::size_t>(row)).Combo_L.text, expected) << text;
        EXPECT_EQ(f.Row(static_cast<std::size_t>(row)).Combo_L.caret, 0);
        EXPECT_EQ(f.view.log.front(), "Caret " + std::to_string(row) + " 0 0");
        // The completed text is the parameter's entry from now on.
        EXPECT_EQ(form->SetDefaultValue(f.Row(static_cast<std::size_t>(row)).Label1.tag), expected);
    }
}

TEST_F(EntryHandlersTest, EveryChangeIsRemembered) {
    form->EntryTextChanged(1, "25");
    EXPECT_EQ(form->Sheets().Sheets.At(1)->Parameters.Find("l")->LastSetValue, "25");
    EXPECT_TRUE(f.view.Lines("Text").empty()); // the view's own change is not echoed

    form->EntryListClick(2, "Copper");
    EXPECT_EQ(form->SetDefaultValue("material"), "Copper");

    // The program's own writes go through the change handler too.
    EXPECT_TRUE(form->TypeEntryText(3, "typed"));
    EXPECT_EQ(form->SetDefaultValue("note"), "typed");
    EXPECT_EQ(f.view.Lines("Text"), (std::vector<std::string>{"Text 3 typed"}));
    EXPECT_EQ(form->EntryText(3), "typed");

    EXPECT_FALSE(form->TypeEntryText(6, "x"));
    EXPECT_FALSE(form->TypeEntryText(0, "x"));
    EXPECT_EQ(form->EntryText(6), std::nullopt);

    form->TabClick(2);
    form->TabClick(1);
    EXPECT_EQ(f.Row(1).Combo_L.text, "25");
    EXPECT_EQ(f.Row(2).Combo_L.text, "Copper");
    EXPECT_EQ(f.Row(3).Combo_L.text, "typed");
    EXPECT_EQ(f.Row(4).Combo_L.text, "No");
}

TEST_F(EntryHandlersTest, AYesNoRowTakesOnlyItsTwoTexts) {
    f.session.MessageTable.Store(34, "Yes");
    f.session.MessageTable.Store(35, "No");
    const int before = f.ui.beeps;
    // The key picks the text and selects what it completed.
    EXPECT_EQ(form->EntryKeyPress(4, U'y', 2, 0), 0u);
    EXPECT_EQ(f.Row(4).Combo_L.text, "Yes");
    EXPECT_EQ(f.view.Lines("Caret").back(), "Caret 4 1 2");
    EXPECT_EQ(f.ui.beeps, before);
    // Flags and synonyms that the data library would read as yes are refused.
    for (const char32_t key : {U'1', U't', U'0'}) {
        EXPECT_EQ(form->EntryKeyPress(4, key, 0, 3), 0u);
        EXPECT_EQ(f.Row(4).Combo_L.text, "Yes");
    }
    EXPECT_EQ(f.ui.beeps, before + 3);
}

TEST_F(EntryHandlersTest, TheLengthLimitBeepsInsteadOfCutting) {
    const std::string full(EntryLengthLimit(), '7');
    for (const std::int16_t k : std::vector<std::int16_t>{1, 3}) {
        form->EntryTextChanged(k, full);
        const int before = f.ui.beeps;
        EXPECT_EQ(form->EntryKeyPress(k, U'8', static_cast<int>(full.size()), 0), 0u) << k;
        EXPECT_EQ(f.ui.beeps, before + 1) << k;
        // Typing over a selection keeps the length.
        EXPECT_EQ(form->EntryKeyPress(k, U'8', 0, 1), U'8') << k;
    }
}

TEST_F(EntryHandlersTest, APasteGoesThroughTheRulesOfTyping) {
    form->EntryTextChanged(1, "12");
    const int before = f.ui.beeps;
    EXPECT_FALSE(form->EntryPaste(1, 0, 2, "1,234.5"));
    EXPECT_FALSE(form->EntryPaste(1, 0, 2, "1 20"));
    EXPECT_FALSE(form->EntryPaste(1, 0, 2, std::string(100000, '1')));
    EXPECT_EQ(f.Row(1).Combo_L.text, "12");
    EXPECT_EQ(f.ui.beeps, before + 3);

    f.view.log.clear();
    EXPECT_TRUE(form->EntryPaste(1, 2, 0, ",5"));
    EXPECT_EQ(f.Row(1).Combo_L.text, "12.5");
    EXPECT_EQ(f.view.Lines("Text"), std::vector<std::string>{"Text 1 12.5"});
    EXPECT_EQ(f.view.Lines("Caret").back(), "Caret 1 4 0");
    EXPECT_EQ(f.ui.beeps, before + 3);

    // A text row keeps the comma.
    EXPECT_TRUE(form->EntryPaste(3, 0, 0, "M6, zinc plated"));
    EXPECT_EQ(f.Row(3).Combo_L.text, "M6, zinc plated");
}

TEST_F(EntryHandlersTest, StepTabGoesRoundTheEnds) {
    const std::vector<std::pair<int, std::size_t>> steps = {{1, 2}, {1, 1}, {-1, 2}, {-1, 1}};
    for (const auto& [delta, expected] : steps) {
        form->StepTab(delta);
        EXPECT_EQ(form->SelectedTab(), expected) << delta;
    }
    EXPECT_EQ(f.view.Lines("TabSelected").size(), 4u);
}

TEST_F(EntryHandlersTest, AMeasurementForAnotherSheetIsDropped) {
    const std::size_t bolt = form->SelectedTab();
    EXPECT_TRUE(form->TypeMeasuredText(bolt, 1, "42"));
    EXPECT_EQ(f.Row(1).Combo_L.text, "42");
    form->TabClick(2);
    const std::string before = f.Row(1).Combo_L.text;
    const int beeps = f.ui.beeps;
    EXPECT_FALSE(form->TypeMeasuredText(bolt, 1, "43"));
    EXPECT_EQ(f.Row(1).Combo_L.text, before);
    EXPECT_EQ(f.ui.beeps, beeps + 1);
}

TEST_F(EntryHandlersTest, EventsForMissingFieldsAreIgnored) {
    form->TabClick(2);
    EXPECT_EQ(form->EntryKeyPress(4, U'x', 0, 0), U'x');
    EXPECT_TRUE(form->EntryLostFocus(4));
    form->EntryTextChanged(4, "x");
    form->EntryFocus(4);
    EXPECT_EQ(form->LookupItem(4, "x"), -1);
    EXPECT_EQ(form->Rows().size(), 1u);
}

TEST_F(EntryHandlersTest, LookupItemSearchesTheFieldsList) {
    form->EntryFocus(2);
    EXPECT_EQ(form->LookupItem(2, "COPPER"), 1);
    EXPECT_EQ(form->LookupItem(2, "Iron"), -1);
    EXPECT_EQ(form->LookupItem(1, "40"), -1);
}

} // namespace
} // namespace partcalc
