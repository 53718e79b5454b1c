#include "form_fixture.h"
#include "util/ini_file.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace partcalc {
namespace {

namespace fs = std::filesystem;
using testing::FormFixture;
using testing::MakeParameter;
using testing::SheetBuilder;
using testing::WriteFile;

// Where a row's three controls stand: label left, entry left, unit left, top.
struct RowPlace {
    int label;
    int entry;
    int unit;
    int top;
    bool operator==(const RowPlace&) const = default;
};

std::ostream& operator<<(std::ostream& out, const RowPlace& p) {
    return out << "{" << p.label << ", " << p.entry << ", " << p.unit << ", " << p.top << "}";
}

std::vector<RowPlace> Places(const TemplateForm& form) {
    std::vector<RowPlace> places;
    for (const ParameterRow& row : form.Rows()) {
        EXPECT_EQ(row.Label1.place.Top, row.Combo_L.place.Top);
        EXPECT_EQ(row.Label1.place.Top, row.LblUnit.place.Top);
        places.push_back({row.Label1.place.Left, row.Combo_L.place.Left, row.LblUnit.place.Left,
                          row.Label1.place.Top});
    }
    return places;
}

constexpr RowPlace kRow1{195, 840, 2340, 240};
constexpr RowPlace Column1(int top) {
    return {200, 840, 2340, top};
}
constexpr RowPlace Column2(int top) {
    return {2840, 3480, 4980, top};
}

Sheet WithArange(int count, std::vector<std::pair<int, std::string>> aranges) {
    SheetBuilder builder("A.CBF", "A");
    for (int i = 1; i <= count; ++i) {
        Parameter p = MakeParameter("p" + std::to_string(i));
        for (const auto& [index, target] : aranges) {
            if (index == i) {
                p.Arange = target;
            }
        }
        builder.Add(std::move(p));
    }
    return builder.Build();
}

TEST(SheetLayout, RowsArePlacedPositionByPosition) {
    struct Case {
        std::string name;
        Sheet sheet;
        std::vector<RowPlace> expected;
    };
    std::vector<Case> cases;
    cases.push_back({"three parameters", WithArange(3, {}), {kRow1, Column1(600), Column1(960)}});
    cases.push_back({"ten parameters fill the first column, then the second",
                     WithArange(10, {}),
                     {kRow1, Column1(600), Column1(960), Column1(1320), Column1(1680),
                      Column1(2040), Column1(2400), Column1(2760), Column2(240), Column2(600)}});
    cases.push_back({"a row sharing the line of row 2 takes no row of its own",
                     WithArange(4, {{3, "p2"}}),
                     {kRow1, Column1(600), Column2(600), Column1(960)}});
    cases.push_back({"a row sharing the line of row 1",
                     WithArange(3, {{2, "P1"}}),
                     {kRow1, Column2(240), Column1(600)}});
    cases.push_back({"a line of a later row cannot be shared",
                     WithArange(3, {{2, "p3"}}),
                     {kRow1, Column1(600), Column1(960)}});
    cases.push_back({"an unknown key is dropped and the row takes a row",
                     WithArange(3, {{2, "nothing"}}),
                     {kRow1, Column1(600), Column1(960)}});
    cases.push_back({"row 1 keeps its design place whatever it names",
                     WithArange(2, {{1, "p2"}}),
                     {kRow1, Column1(600)}});
    // Rows never meet: a shared line that is taken, or that would need a
    // third column, is dropped, and an ordinary row skips a taken line.
    cases.push_back({"a row sharing a line of the second column takes its own row",
                     WithArange(10, {{10, "p9"}}),
                     {kRow1, Column1(600), Column1(960), Column1(1320), Column1(1680),
                      Column1(2040), Column1(2400), Column1(2760), Column2(240), Column2(600)}});
    cases.push_back({"two rows naming one line: the second takes its own row",
                     WithArange(4, {{3, "p2"}, {4, "p2"}}),
                     {kRow1, Column1(600), Column2(600), Column1(960)}});
    cases.push_back({"an ordinary row of the second column skips a shared line",
                     WithArange(10, {{2, "p1"}}),
                     {kRow1, Column2(240), Column1(600), Column1(960), Column1(1320), Column1(1680),
                      Column1(2040), Column1(2400), Column1(2760), Column2(600)}});
    {
        std::vector<RowPlace> sixteen = {kRow1};
        for (int r = 1; r <= 7; ++r) {
            sixteen.push_back(Column1(240 + r * 360));
        }
        for (int r = 8; r <= 15; ++r) {
            sixteen.push_back(Column2(240 + (r - 8) * 360));
        }
        cases.push_back({"sixteen rows fill both columns", WithArange(16, {}), sixteen});
        std::vector<RowPlace> nineteen = sixteen;
        nineteen.push_back(Column2(3120));
        nineteen.push_back(Column2(3480));
        nineteen.push_back(Column2(3840));
        cases.push_back(
            {"rows beyond sixteen go on down the second column", WithArange(19, {}), nineteen});
    }

    for (auto& c : cases) {
        FormFixture f;
        f.Show({std::move(c.sheet)});
        EXPECT_EQ(Places(f.Form()), c.expected) << c.name;
    }
}

TEST(SheetLayout, RowsShowTheirParameter) {
    FormFixture f;
    Parameter d = MakeParameter("d", "MM", "n", "10");
    d.Name = "Diameter";
    d.Descript = "Thread diameter";
    d.VType = "L";
    d.VList = {"8", "10"};
    Parameter n = MakeParameter("n", "nd", "n", "3");
    n.Descript = "Number";
    f.Show({SheetBuilder("A.CBF", "A").Add(d).Add(n).Build()});

    const ParameterRow& row1 = f.Row(1);
    EXPECT_EQ(row1.Label1.caption, "Diameter");
    EXPECT_EQ(row1.Label1.tooltip, "Thread diameter");
    EXPECT_EQ(row1.Label1.tag, "d");
    EXPECT_TRUE(row1.Label1.visible);
    EXPECT_EQ(row1.Combo_L.tooltip, "Thread diameter");
    EXPECT_EQ(row1.Combo_L.tabIndex, 1);
    EXPECT_TRUE(row1.Combo_L.strictList);
    EXPECT_TRUE(row1.Combo_L.list.empty()); // filled on first focus
    EXPECT_EQ(row1.Combo_L.text, "10");
    EXPECT_EQ(row1.LblUnit.caption, "MM");
    EXPECT_TRUE(row1.LblUnit.visible && row1.Combo_L.visible);

    const ParameterRow& row2 = f.Row(2);
    EXPECT_EQ(row2.LblUnit.caption, ""); // ND in any case means no unit
    EXPECT_EQ(row2.Combo_L.tabIndex, 2);
    EXPECT_FALSE(row2.Combo_L.strictList);
    EXPECT_EQ(row2.Combo_L.text, "3");
}

TEST(SheetLayout, SwitchingSheetsDestroysSurplusRowsAndRestoresEntries) {
    FormFixture f;
    TemplateForm& form =
        f.Show({WithArange(12, {}), SheetBuilder("B.CBF", "B").AddNumbers(5).Build()});
    ASSERT_EQ(form.Rows().size(), 12u);
    form.EntryTextChanged(9, "12");
    form.EntryTextChanged(3, "7.5");

    f.view.log.clear();
    form.TabClick(2);
    EXPECT_EQ(form.Rows().size(), 5u);
    for (int k = 6; k <= 12; ++k) {
        const std::string element = "(" + std::to_string(k) + ")";
        for (const char* control : {"Label1", "Combo_L", "LblUnit"}) {
            const auto& log = f.view.log;
            const auto hidden = std::find(log.begin(), log.end(), "Hidden " + (control + element));
            const auto destroyed =
                std::find(log.begin(), log.end(), "Destroyed " + (control + element));
            EXPECT_NE(hidden, log.end()) << control << element;
            EXPECT_LT(hidden, destroyed) << control << element;
        }
    }
    // Sheet B's own entries, not those of sheet A's rows.
    EXPECT_EQ(f.Row(3).Combo_L.text, "");

    f.view.log.clear();
    form.TabClick(1);
    ASSERT_EQ(form.Rows().size(), 12u);
    EXPECT_EQ(f.view.Lines("Created Label1").size(), 7u);
    EXPECT_EQ(f.Row(9).Combo_L.text, "12");
    EXPECT_EQ(f.Row(3).Combo_L.text, "7.5");
    EXPECT_EQ(Places(form)[8], Column2(240));
    EXPECT_EQ(form.SetDefaultValue("p9"), "12");
}

TEST(SheetLayout, ControlsMoveOnlyWhenTheirPlaceChanges) {
    FormFixture f;
    TemplateForm& form =
        f.Show({WithArange(10, {}), SheetBuilder("B.CBF", "B").AddNumbers(10).Build(),
                SheetBuilder("C.CBF", "C").AddNumbers(4).Build()});
    f.view.log.clear();
    form.TabClick(2);
    EXPECT_TRUE(f.view.Lines("Moved").empty());
    EXPECT_TRUE(f.view.Lines("Shown").empty());
    EXPECT_TRUE(f.view.Lines("Created").empty());

    // New rows start at element 1's place and move once to their own.
    form.TabClick(3);
    form.TabClick(1);
    EXPECT_EQ(f.view.Lines("Moved Label1(7)"),
              (std::vector<std::string>{"Moved Label1(7) 200,2400 630x195"}));
}

TEST(SheetLayout, EntryFieldsGrowToTheirContentWhereTheLineIsFree) {
    // The fixture measures 90 twips a character.
    const auto listed = [](const std::string& key, std::vector<std::string> list) {
        Parameter p = MakeParameter(key, "mm", "n", list.front());
        p.VType = "L";
        p.VList = std::move(list);
        return p;
    };
    Parameter shares = listed("p5", {std::string(30, 'x')});
    shares.Arange = "p4";
    FormFixture f;
    TemplateForm& form = f.Show({SheetBuilder("A.CBF", "A")
                                     .Add(listed("p1", {"EN 10270-1", "EN 10270-1 patented drawn"}))
                                     .Add(listed("p2", {std::string(60, 'x')}))
                                     .Add(listed("p3", {"8", "10"}))
                                     .Add(listed("p4", {std::string(30, 'x')}))
                                     .Add(shares)
                                     .Add(MakeParameter("p6", "mm", "n", std::string(20, '1')))
                                     .Build(),
                                 SheetBuilder("B.CBF", "B").AddNumbers(6).Build()});
    struct Expected {
        const char* why;
        int width;
        int unit;
    };
    const Expected onA[] = {
        {"the longest item", 25 * 90, 840 + 25 * 90 + 30},
        {"no further than the second column's unit", 4110, 4980},
        {"content that fits keeps the design", 1470, 2340},
        {"a line shared with a second row keeps the design", 1470, 2340},
        {"the second column keeps the design", 1470, 4980},
        {"the text it holds", 20 * 90, 840 + 20 * 90 + 30},
    };
    for (std::size_t k = 0; k < std::size(onA); ++k) {
        const ParameterRow& row = form.Rows()[k];
        EXPECT_EQ(row.Combo_L.place.Width, onA[k].width) << "row " << k + 1 << ": " << onA[k].why;
        EXPECT_EQ(row.LblUnit.place.Left, onA[k].unit) << "row " << k + 1 << ": " << onA[k].why;
        EXPECT_EQ(row.LblUnit.place.Width, 465) << "row " << k + 1;
    }

    // The rows B reuses take the design back.
    form.TabClick(2);
    for (const ParameterRow& row : form.Rows()) {
        EXPECT_EQ(row.Combo_L.place.Width, 1470);
        EXPECT_EQ(row.LblUnit.place.Left, row.Combo_L.place.Left + 1500);
    }
}

TEST(SheetLayout, RowAfterFollowsTheTabOrderAndEndsAtTheLastShownRow) {
    FormFixture f;
    TemplateForm& form = f.Show({WithArange(4, {{3, "p2"}}), WithArange(2, {})});
    // Row 3 shares row 2's line and still comes after it.
    EXPECT_EQ(form.RowAfter(1), 2);
    EXPECT_EQ(form.RowAfter(2), 3);
    EXPECT_EQ(form.RowAfter(3), 4);
    EXPECT_EQ(form.RowAfter(4), 0);
    EXPECT_EQ(form.RowAfter(0), 0);
    EXPECT_EQ(form.RowAfter(9), 0);

    form.TabClick(2);
    EXPECT_EQ(form.RowAfter(1), 2);
    EXPECT_EQ(form.RowAfter(2), 0);
    EXPECT_EQ(form.RowAfter(3), 0); // gone with sheet A
}

TEST(SheetLayout, ExtenderButtonsStandInARowUnderTheFrame) {
    FormFixture f;
    TemplateForm& form =
        f.Show({SheetBuilder("A.CBF", "A")
                    .AddNumbers(2)
                    .AddExtender("Same", "201;equal $p1 p2")
                    .AddExtender("Double", "202;equal2 $p1 p2")
                    .AddExtender("Rest", "203")
                    .AddExtender("Half", "204")
                    .Build(),
                SheetBuilder("B.CBF", "B").AddNumbers(1).Build(),
                SheetBuilder("C.CBF", "C").AddNumbers(1).AddExtender("One", "9").Build()});
    const int top = 3630 - 375;
    ASSERT_EQ(form.Extenders().size(), 4u);
    // Four design buttons would pass the frame's edge: the four share its width.
    const std::vector<int> lefts = {180, 1498, 2816, 4134};
    for (std::size_t k = 0; k < 4; ++k) {
        EXPECT_EQ(form.Extenders()[k].place, (TwipRect{lefts[k], top, 1218, 315})) << k;
        EXPECT_TRUE(form.Extenders()[k].visible);
    }
    EXPECT_LE(lefts[3] + 1218, form.Frame().place.Width - 180);
    EXPECT_EQ(form.Extenders()[0].caption, "&Same");
    EXPECT_EQ(form.Extenders()[1].tag, "202;equal2 $p1 p2");

    form.TabClick(2); // no extenders: button 1 hidden, the others destroyed
    ASSERT_EQ(form.Extenders().size(), 1u);
    EXPECT_FALSE(form.Extenders()[0].visible);
    EXPECT_EQ(f.view.Lines("Destroyed CommandExtender").size(), 3u);

    form.TabClick(3);
    ASSERT_EQ(form.Extenders().size(), 1u);
    EXPECT_TRUE(form.Extenders()[0].visible);
    EXPECT_EQ(form.Extenders()[0].caption, "&One");
    EXPECT_EQ(form.Extenders()[0].tag, "9");
}

TEST(SheetLayout, ExtenderButtonsKeepTheDesignWidthWhileThreeFit) {
    FormFixture f;
    TemplateForm& form = f.Show({SheetBuilder("A.CBF", "A")
                                     .AddNumbers(1)
                                     .AddExtender("One", "1")
                                     .AddExtender("Two", "2")
                                     .AddExtender("Three", "3")
                                     .Build()});
    const std::vector<int> lefts = {180, 1555, 2930};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(form.Extenders()[k].place, (TwipRect{lefts[k], 3255, 1275, 315})) << k;
    }
}

TEST(SheetLayout, LongExtenderCaptionsWidenTheirButtonsAndWrapIntoLines) {
    FormFixture f;
    f.view.captionCharWidth = 60;
    // 40 characters need 2400 twips: two such buttons fit a line, a third
    // goes to the line below; a caption wider than the frame gets its width.
    // Each starts with a letter of its own, so each keeps its access key.
    const std::string caption(38, 'x');
    TemplateForm& form = f.Show(
        {SheetBuilder("A.CBF", "A")
             .AddNumbers(2)
             .AddExtender("a" + caption, "1")
             .AddExtender("b" + caption, "2")
             .AddExtender("c" + caption, "3")
             .Build(),
         SheetBuilder("B.CBF", "B").AddNumbers(2).AddExtender(std::string(199, 'w'), "1").Build()});
    const auto& buttons = form.Extenders();
    const int frameHeight = 3630;
    EXPECT_EQ(buttons[0].place, (TwipRect{180, frameHeight - 750, 2400, 315}));
    EXPECT_EQ(buttons[1].place, (TwipRect{2680, frameHeight - 750, 2400, 315}));
    EXPECT_EQ(buttons[2].place, (TwipRect{180, frameHeight - 375, 2400, 315}));
    EXPECT_EQ(form.Frame().place.Height, frameHeight);

    form.TabClick(2);
    EXPECT_EQ(buttons[0].place, (TwipRect{180, frameHeight - 375, 5535 - 360, 315}));
}

TEST(SheetLayout, ExtenderButtonsMoveBelowTheLowestRowOfAShortFrame) {
    // Tabs with tall images leave pages of 3300 twips: the buttons' design
    // place (2925) lies on the eighth line's entry field (2760 to 3075).
    FormFixture f;
    f.view.tabHeader = 750;
    TemplateForm& form =
        f.Show({SheetBuilder("A.CBF", "A").AddNumbers(8).AddExtender("Spread", "1").Build(),
                SheetBuilder("B.CBF", "B").AddNumbers(3).AddExtender("Spread", "1").Build()});
    EXPECT_EQ(f.Row(8).Combo_L.place.Top, 2760);
    EXPECT_EQ(form.Extenders()[0].place.Top, 2760 + 315 + 45);
    EXPECT_EQ(form.Frame().place.Height, 2760 + 315 + 45 + 375);
    EXPECT_EQ(form.Window().place.Height, 4860 + 195);

    form.TabClick(2);
    EXPECT_EQ(form.Extenders()[0].place.Top, 3300 - 375);
    EXPECT_EQ(form.Frame().place.Height, 3300);
}

TEST(SheetLayout, InitSheetsFitsTheFrameAndPictureToTheTabStrip) {
    struct Case {
        int header;
        TwipRect form, strip, frame, slide, command1, command2;
        int extenderTop;
    };
    const std::vector<Case> cases = {
        // Pages 3630 high: nothing grows.
        {420,
         {165, 735, 10035, 4860},
         {120, 60, 9795, 4095},
         {180, 480, 5535, 3630},
         {5760, 480, 4095, 3630},
         {8205, 4320, 1600, 390},
         {6465, 4320, 1600, 390},
         3255},
        // Pages 3000 high: form, buttons and tab strip grow by 300.
        {1050,
         {165, 735, 10035, 5160},
         {120, 60, 9795, 4395},
         {180, 1110, 5535, 3300},
         {5760, 1110, 4095, 3300},
         {8205, 4620, 1600, 390},
         {6465, 4620, 1600, 390},
         2925},
    };
    for (const auto& c : cases) {
        FormFixture f;
        f.view.tabHeader = c.header;
        TemplateForm& form = f.Show({WithArange(2, {})});
        EXPECT_EQ(form.Window().place, c.form) << c.header;
        EXPECT_EQ(form.TabStrip().place, c.strip) << c.header;
        EXPECT_EQ(form.Frame().place, c.frame) << c.header;
        EXPECT_EQ(form.Slide().place, c.slide) << c.header;
        EXPECT_EQ(form.ConfirmButton().place, c.command1) << c.header;
        EXPECT_EQ(form.CheckButton().place, c.command2) << c.header;
        EXPECT_EQ(form.Extenders()[0].place.Top, c.extenderTop) << c.header;
    }
}

TEST(SheetLayout, RowsBeyondTheSecondColumnGrowTheFormUntilASmallerSheetShows) {
    FormFixture f;
    TemplateForm& form = f.Show({WithArange(3, {}), WithArange(20, {}), WithArange(17, {})});
    form.TabClick(2);
    // Lowest row at 4200; the buttons 360 below it, 1305 lower than before.
    EXPECT_EQ(form.Extenders()[0].place.Top, 4560);
    EXPECT_EQ(form.Frame().place, (TwipRect{180, 480, 5535, 3630 + 1305}));
    EXPECT_EQ(form.TabStrip().place.Height, 4095 + 1305);
    EXPECT_EQ(form.Window().place.Height, 4860 + 1305);
    EXPECT_EQ(form.ConfirmButton().place.Top, 4320 + 1305);
    EXPECT_EQ(form.CheckButton().place.Top, 4320 + 1305);
    EXPECT_EQ(form.Slide().place, (TwipRect{5760, 480, 4095, 3630}));

    form.TabClick(3); // lowest row at 3120
    EXPECT_EQ(form.Extenders()[0].place.Top, 3480);
    EXPECT_EQ(form.Window().place.Height, 4860 + 225);

    form.TabClick(1);
    EXPECT_EQ(form.Extenders()[0].place.Top, 3255);
    EXPECT_EQ(form.Frame().place, (TwipRect{180, 480, 5535, 3630}));
    EXPECT_EQ(form.TabStrip().place.Height, 4095);
    EXPECT_EQ(form.Window().place.Height, 4860);
    EXPECT_EQ(form.ConfirmButton().place.Top, 4320);
}

TEST(SheetLayout, ASheetWithoutParametersHidesEveryRow) {
    FormFixture f;
    TemplateForm& form = f.Show({WithArange(3, {}), SheetBuilder("E.CBF", "Empty").Build()});
    form.TabClick(2);
    ASSERT_EQ(form.Rows().size(), 1u);
    const ParameterRow& row = f.Row(1);
    EXPECT_FALSE(row.Label1.visible || row.Combo_L.visible || row.LblUnit.visible);
    EXPECT_EQ(row.Label1.tag, "");
    EXPECT_EQ(row.Combo_L.text, "");
    EXPECT_EQ(f.view.Lines("Destroyed").size(), 6u);

    form.TabClick(1);
    EXPECT_TRUE(f.Row(1).Combo_L.visible);
    EXPECT_EQ(f.Row(1).Label1.tag, "p1");
}

TEST(SheetLayout, TabsShowTheirImageOrTheSheetCaption) {
    FormFixture f;
    const fs::path pictures = f.dir.path() / "pic.dir";
    fs::create_directories(pictures);
    WriteFile(pictures / "bolt.bmp", "BM");
    WriteFile(pictures / "pin.bmp", "BM");
    WriteFile(pictures / "bad.bmp", "not a picture");
    f.view.unreadableImages.insert((pictures / "bad.bmp").string());

    TemplateForm& form = f.Show({
        SheetBuilder("BOLT.CBF", "Bolt", (pictures / "bolt.svg").string()).Build(),
        SheetBuilder("PIN.CBF", "Pin", (pictures / "PIN.v2.SVG").string()).Build(),
        SheetBuilder("NODOT.CBF", "No dot", (pictures / "nodot").string()).Build(),
        SheetBuilder("NONE.CBF", "Missing", (pictures / "none.svg").string()).Build(),
        SheetBuilder("BAD.CBF", "Bad", (pictures / "bad.svg").string()).Build(),
        SheetBuilder("EMPTY.CBF", "Empty").Build(),
    });
    const auto& tabs = form.Tabs();
    ASSERT_EQ(tabs.size(), 6u);
    EXPECT_EQ(tabs[0].image, (pictures / "bolt.bmp").string());
    EXPECT_EQ(tabs[0].caption, "");
    // The name is cut at the first point of the file name, not of the folder;
    // a name in other letter case finds the file.
    EXPECT_EQ(tabs[1].image, (pictures / "pin.bmp").string());
    EXPECT_EQ(tabs[1].caption, "");
    for (std::size_t i = 2; i < 6; ++i) {
        EXPECT_EQ(tabs[i].image, "") << i;
        EXPECT_EQ(tabs[i].caption, tabs[i].tooltip) << i;
    }
    EXPECT_EQ(tabs[0].tooltip, "Bolt");
    EXPECT_EQ(tabs[0].key, "BOLT.CBF");
    EXPECT_EQ(tabs[3].caption, "Missing");
    EXPECT_EQ(form.SelectedTab(), 1u);
    EXPECT_EQ(form.SlidePicture(), (pictures / "bolt.svg").string());
    EXPECT_EQ(form.Slide().tooltip, "Bolt");
}

TEST(SheetLayout, WindowCaptionKeepsTheInstanceNumberOfTheStart) {
    FormFixture f;
    const std::string counter = (f.dir.path() / "tasks.ini").string();
    WriteIniString(counter, "Tasks", "partcalc", "2");
    f.anotherInstance = true;
    f.Form().TranslateForm();
    EXPECT_EQ(f.Form().Window().caption, "Part calculation : 3");
    TemplateForm& form =
        f.Show({SheetBuilder("A.CBF", "Bolt").Build(), SheetBuilder("B.CBF", "").Build()});
    EXPECT_EQ(form.Window().caption, "Part calculation : 3 - Bolt");
    form.TabClick(2);
    EXPECT_EQ(form.Window().caption, "Part calculation : 3");
    form.TabClick(1);
    EXPECT_EQ(form.Window().caption, "Part calculation : 3 - Bolt");
    EXPECT_EQ(ReadIniString(counter, "Tasks", "partcalc", ""), "3");

    // The other copy ending changes nothing either.
    f.anotherInstance = false;
    form.TabClick(2);
    EXPECT_EQ(form.Window().caption, "Part calculation : 3");
}

TEST(SheetLayout, SetDefaultValueGivesTheRememberedEntry) {
    FormFixture f;
    TemplateForm& form = f.Show({SheetBuilder("A.CBF", "A")
                                     .Add(MakeParameter("l", "mm", "n", "40"))
                                     .Add(MakeParameter("m", "mm", "n", "8"))
                                     .Build(),
                                 SheetBuilder("B.CBF", "B").AddNumbers(1).Build()});
    EXPECT_EQ(form.SetDefaultValue("l"), "40");
    EXPECT_EQ(form.SetDefaultValue("L"), "40");
    form.EntryTextChanged(1, "12");
    EXPECT_EQ(form.SetDefaultValue("l"), "12");
    form.TabClick(2);
    EXPECT_EQ(form.SetDefaultValue("l"), ""); // not a parameter of sheet B
    form.TabClick(1);
    EXPECT_EQ(form.SetDefaultValue("l"), "12");
    EXPECT_EQ(f.Row(1).Combo_L.text, "12");
    EXPECT_EQ(form.SetDefaultValue("nothing"), "");
}

TEST(SheetLayout, TabChangeShowsTheHourglassAndFollowsThePictureWindow) {
    FormFixture f;
    f.forms.forms.push_back({"frmshow", 7});
    TemplateForm& form = f.Show({SheetBuilder("A.CBF", "Bolt", "/p/a.svg").Build(),
                                 SheetBuilder("B.CBF", "Pin", "/p/b.svg").Build()});
    f.cursor.pointer = 3;
    f.cursor.history.clear();
    form.TabClick(2);
    EXPECT_EQ(f.cursor.history.front(), kHourglass);
    EXPECT_EQ(f.cursor.pointer, 3);
    EXPECT_EQ(f.services.calls.back(), "FollowPicture /p/b.svg Pin");
}

TEST(SheetLayout, AVisibleFormPutsTheFocusIntoTheFirstField) {
    FormFixture f;
    Parameter d = MakeParameter("d");
    d.VList = {"8", "10"};
    TemplateForm& form =
        f.Show({SheetBuilder("A.CBF", "A").Add(d).Build(), SheetBuilder("E.CBF", "Empty").Build()});
    EXPECT_FALSE(form.FocusedControl()); // not shown yet
    form.Shown();
    form.TabClick(2);
    EXPECT_EQ(form.FocusedControl(), (ControlId{ControlKind::Command1}));
    form.TabClick(1);
    EXPECT_EQ(form.FocusedControl(), (ControlId{ControlKind::Combo_L, 1}));
    EXPECT_EQ(f.Row(1).Combo_L.list, (std::vector<std::string>{"8", "10"}));
}

TEST(SheetLayout, InitSheetsWithoutASheetListShowsMessage17AndGoesOn) {
    FormFixture f;
    f.Form().InitSheets();
    ASSERT_EQ(f.ui.messages.size(), 1u);
    EXPECT_EQ(f.ui.messages[0].first, "The sheet list cannot be read");
    EXPECT_EQ(f.ui.messages[0].second, MessageIcon::Critical);
    EXPECT_TRUE(f.Form().Tabs().empty());
    EXPECT_EQ(f.Form().Frame().place, (TwipRect{180, 480, 5535, 3630}));
    // Nothing to do for the commands without a sheet.
    f.Form().Confirm();
    EXPECT_FALSE(f.Form().Check().has_value());
    EXPECT_EQ(f.ui.beeps, 2);
    EXPECT_EQ(f.ui.messages.size(), 1u);
}

} // namespace
} // namespace partcalc
