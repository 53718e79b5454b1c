// The configured font and scale on a sample of the main form's controls.
#include "forms/window_qt/font_setting.h"
#include "forms/window_qt/form_controls_walk.h"
#include "support/temp_dir.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace partcalc {
namespace {

using testing::TempDir;
using testing::WriteFile;

// Design places in pixels are multiplied by this to get twips before scaling, and divided by it
// afterwards.
constexpr int kTwipsPerPixel = 15; // the offscreen screen has 96 DPI

// The main form's controls at their design places (twips / 15).
class SampleForm {
public:
    // Controls are added in a fixed order that the tests rely on: tab bar, group box, label,
    // editable combo, unit label, second combo, and so on. Index 3 is the editable combo.
    SampleForm() : form(std::make_unique<QWidget>()) {
        form->setObjectName("TemplateForm");
        // The form itself carries the design face at 8 pt.
        form->setFont(QFont("MS Sans Serif", 8));
        form->resize(669, 324);
        // The menu bar is not added to controls; the tests check that it keeps the design face.
        menu = new QMenuBar(form.get());
        menu->addMenu("#");
        Add(new QTabBar(form.get()), {8, 4, 653, 273});
        frame = Add(new QGroupBox("#", form.get()), {12, 36, 369, 233});
        Add(new QLabel("#", frame), {13, 16, 42, 13});
        auto* combo = new QComboBox(frame);
        combo->setEditable(true);
        Add(combo, {56, 16, 98, 21});
        Add(new QLabel("mm", frame), {156, 16, 31, 13});
        auto* second = new QComboBox(frame);
        Add(second, {56, 40, 98, 21});
        Add(new QPushButton("&A", frame), {12, 208, 85, 21});
        Add(new QLabel(form.get()), {384, 40, 273, 189});
        Add(new QPushButton("#", form.get()), {431, 288, 107, 26});
        Add(new QPushButton("#", form.get()), {547, 288, 107, 26});
    }

    struct Placed {
        QWidget* control;
        QRect design;
    };

    std::unique_ptr<QWidget> form;
    QMenuBar* menu = nullptr;
    QGroupBox* frame = nullptr;
    std::vector<Placed> controls;

private:
    // Sets the design geometry and keeps the pair, so each test can compare a control's final
    // geometry with where it started.
    template <typename Control> Control* Add(Control* control, QRect design) {
        control->setGeometry(design);
        controls.push_back({control, design});
        return control;
    }
};

// The design place in twips scaled half up, shown in whole pixels.
int Scaled(int pixels, double factor) {
    // Example for x = 56 at factor 10/8.25. 56 × 15 = 840 twips, and 840 × 1.2121 = 1018.18.
    // Adding 0.5 and flooring gives 1018. Then 1018 / 15 = 67.87, rounded to 68 pixels.
    return static_cast<int>(
        std::lround(std::floor(pixels * kTwipsPerPixel * factor + 0.5) / kTwipsPerPixel));
}

class FontSettingTest : public ::testing::Test {
protected:
    std::filesystem::path CalcIni(const std::string& font) const {
        const auto path = dir_.path() / "calc.ini";
        // Each call rewrites the file with a [Tasks] section ahead of [Font], so the font keys are
        // read from a section that is not the first.
        WriteFile(path, "[Tasks]\nforms_window_qt_test=1\n[Font]\n" + font);
        return path;
    }

    TempDir dir_;
    SampleForm sample_;
    // The picture window opens later and is not passed.
    QWidget pictureWindow_;
    // Owned by pictureWindow_, which is declared first and so already exists when this initialiser
    // runs.
    QLabel* picture_ = new QLabel(&pictureWindow_);

    // Given the same name and design font as the real picture window, but never handed to
    // ApplyFontSettings. ExpectPictureWindowUntouched checks that nothing reached it.
    FontSettingTest() {
        pictureWindow_.setObjectName("FrmShow");
        pictureWindow_.setFont(QFont("MS Sans Serif", 8));
        picture_->setGeometry(8, 12, 169, 201);
    }

    // Only the sample form is in the array handed over.
    void Apply(FontSetting& setting) {
        QWidget* forms[] = {sample_.form.get()};
        setting.ApplyFontSettings(forms);
    }

    void ExpectPictureWindowUntouched() const {
        EXPECT_EQ(picture_->font().family(), "MS Sans Serif");
        EXPECT_EQ(picture_->font().pointSizeF(), 8);
        EXPECT_EQ(picture_->geometry(), QRect(8, 12, 169, 201));
    }
};

TEST_F(FontSettingTest, WithoutCalcIniEveryControlTakesTheTitleFontsFace) {
    const QString title = QFontDatabase::systemFont(QFontDatabase::TitleFont).family();
    // The test depends on the platform's title font being some other face. If it were the design
    // face, the family check below could not tell the two apart.
    ASSERT_NE(title.toUpper(), "MS SANS SERIF");
    // The path names a file that is never written.
    FontSetting setting(dir_.path() / "calc.ini");

    Apply(setting);

    EXPECT_TRUE(setting.IsDefaultFont());
    for (const auto& [control, design] : sample_.controls) {
        SCOPED_TRACE(control->metaObject()->className());
        // Without the file each control takes only the title font's face. The point size stays 8,
        // bold stays off and no control moves.
        EXPECT_EQ(control->font().family(), title);
        EXPECT_EQ(control->font().pointSizeF(), 8);
        EXPECT_FALSE(control->font().bold());
        EXPECT_EQ(control->geometry(), design);
    }
    // The menu bar is left out of the walk and keeps the design face.
    EXPECT_EQ(sample_.menu->font().family(), "MS Sans Serif");
    ExpectPictureWindowUntouched();
}

TEST_F(FontSettingTest, ATitleFontOfTheDesignFaceChangesNothing) {
    // The second argument returns the title font's face. Here it differs from the design face only
    // in letter case, and the result is the same as having no setting at all.
    FontSetting setting(CalcIni("Name=MS Sans Serif\nSize=8\n"),
                        [](int) { return std::string("Ms Sans Serif"); });

    Apply(setting);

    for (const auto& [control, design] : sample_.controls) {
        EXPECT_EQ(control->font().family(), "MS Sans Serif");
        EXPECT_EQ(control->geometry(), design);
    }
}

// One configuration: the [Font] lines written, the scale factor expected and the font every
// control must end with.
struct ScaleCase {
    const char* name;
    const char* font;
    double factor;
    const char* family;
    double pointSize;
    bool bold;
    bool italic;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const ScaleCase& c, std::ostream* out) {
    *out << c.name;
}

class ScaledFormTest : public FontSettingTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ScaledFormTest, EveryControlTakesTheFontAndGrowsByTheFactor) {
    const ScaleCase& c = GetParam();
    // The returned face matches no case's expected family, so any use of it would fail the family
    // check.
    FontSetting setting(CalcIni(c.font), [](int) { return std::string("Unused Face"); });

    Apply(setting);

    EXPECT_FALSE(setting.IsDefaultFont());
    for (const auto& [control, design] : sample_.controls) {
        SCOPED_TRACE(control->metaObject()->className());
        EXPECT_EQ(control->font().family(), c.family);
        EXPECT_DOUBLE_EQ(control->font().pointSizeF(), c.pointSize);
        EXPECT_EQ(control->font().bold(), c.bold);
        EXPECT_EQ(control->font().italic(), c.italic);
        // Combos grow in place and width but keep their design height.
        const bool combo = qobject_cast<QComboBox*>(control) != nullptr;
        EXPECT_EQ(control->geometry(),
                  QRect(Scaled(design.x(), c.factor), Scaled(design.y(), c.factor),
                        Scaled(design.width(), c.factor),
                        combo ? design.height() : Scaled(design.height(), c.factor)));
    }
    EXPECT_EQ(sample_.menu->font().family(), "MS Sans Serif");
    // Only the controls move; the form keeps its size.
    EXPECT_EQ(sample_.form->size(), QSize(669, 324));
    ExpectPictureWindowUntouched();
}

// Sizes outside 6 to 12 are clamped (20 → 12, 4 → 6), and a size that is not a number reads as 6.
// A missing Name keeps the design face. Resizing 1,5 multiplies the factor, while an unreadable
// Resizing is ignored and Bold=yes leaves bold off. Size 8.0 counts as configured and scales by
// 8/8.25.
INSTANTIATE_TEST_SUITE_P(
    Configurations, ScaledFormTest,
    ::testing::Values(
        ScaleCase{"Arial10", "Name=Arial\nSize=10\n", 10 / 8.25, "Arial", 10, false, false},
        ScaleCase{"BoldResized", "Size=8\nBold=True\nResizing=1,5\n", 1.5 * 8 / 8.25,
                  "MS Sans Serif", 8, true, false},
        ScaleCase{"SizeAbove12", "Size=20\nItalic=true\n", 12 / 8.25, "MS Sans Serif", 12, false,
                  true},
        ScaleCase{"SizeBelow6", "Size=4\n", 6 / 8.25, "MS Sans Serif", 6, false, false},
        ScaleCase{"SizeWithoutANumber", "Size=big\n", 6 / 8.25, "MS Sans Serif", 6, false, false},
        ScaleCase{"EightPointZeroCountsAsConfigured", "Size=8.0\n", 8 / 8.25, "MS Sans Serif", 8,
                  false, false},
        ScaleCase{"ResizingWithoutANumberIsIgnored", "Size=10\nResizing=wide\n", 10 / 8.25,
                  "MS Sans Serif", 10, false, false},
        ScaleCase{"UnreadableBoldLeavesTheDesign", "Size=9\nBold=yes\n", 9 / 8.25, "MS Sans Serif",
                  9, false, false}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(FontSettingTest, ACombosPlaceGrowsButNotItsHeight) {
    FontSetting setting(CalcIni("Name=Arial\nSize=10\n"));
    Apply(setting);
    // 840, 240, 1470 twips become 1018, 291, 1782 twips.
    const QWidget* combo = sample_.controls[3].control;
    // The fourth sample control is the editable combo.
    ASSERT_TRUE(qobject_cast<const QComboBox*>(combo));
    // The twips 1018, 291 and 1782 at 15 per pixel round to 68, 19 and 119; the height stays at
    // its design 21.
    EXPECT_EQ(combo->geometry(), QRect(68, 19, 119, 21));
}

TEST_F(FontSettingTest, ReadsTheFourFontValuesWithDefaults) {
    // Size 20 is read back clamped as "12", and the unset Bold and Italic read "False".
    FontSetting setting(CalcIni("Name=Arial\nSize=20\n"));
    setting.ReadFontSettings();
    EXPECT_EQ(setting.Font().FontName, "Arial");
    EXPECT_EQ(setting.Font().FontSize, "12");
    EXPECT_EQ(setting.Font().FontBold, "False");
    EXPECT_EQ(setting.Font().FontItalic, "False");
    // ReadFontKey returns the given default when the key is absent from [Font].
    EXPECT_EQ(setting.ReadFontKey("Resizing", "1"), "1");
}

TEST(FormControls, LeavesOutMenusWindowsAndTheInnerPartsOfControls) {
    QWidget form;
    auto* menu = new QMenuBar(&form);
    auto* combo = new QComboBox(&form);
    combo->setEditable(true);
    auto* tabs = new QTabWidget(&form);
    auto* page = new QWidget;
    auto* onPage = new QLabel("x", page);
    tabs->addTab(page, "a");
    auto* dialog = new QWidget(&form, Qt::Dialog);
    auto* inDialog = new QLabel("y", dialog);

    // The walk includes the combo but not its line edit, and goes into tab pages. It leaves out
    // the menu bar and any child that is a dialog window, together with that dialog's children.
    const std::vector<QWidget*> controls = FormControls(form);
    const auto has = [&](const QWidget* w) {
        return std::find(controls.begin(), controls.end(), w) != controls.end();
    };

    EXPECT_TRUE(has(combo));
    EXPECT_FALSE(has(combo->lineEdit()));
    EXPECT_FALSE(has(menu));
    EXPECT_TRUE(has(tabs));
    EXPECT_TRUE(has(page));
    EXPECT_TRUE(has(onPage));
    EXPECT_FALSE(has(dialog));
    EXPECT_FALSE(has(inDialog));
    // A tab page is placed by its tab widget, so scaling must not move it. A label on the page is
    // placed by the form's own geometry.
    EXPECT_TRUE(IsPlacedByContainer(*page));
    EXPECT_FALSE(IsPlacedByContainer(*onPage));
}

// A main window places its central widget; the controls on it are the form's.
TEST(FormControls, AMainWindowsCentralWidgetIsPlacedByTheWindow) {
    QMainWindow form;
    form.menuBar()->addMenu("#");
    auto* client = new QWidget;
    form.setCentralWidget(client);
    auto* button = new QPushButton("#", client);

    const std::vector<QWidget*> controls = FormControls(form);

    // The menu bar is left out, and the list holds the central widget first, then its child.
    EXPECT_EQ(controls, (std::vector<QWidget*>{client, button}));
    EXPECT_TRUE(IsPlacedByContainer(*client));
    EXPECT_FALSE(IsPlacedByContainer(*button));
}

TEST_F(FontSettingTest, AControlPlacedByALayoutTakesTheFontButNotAPlace) {
    QWidget form;
    auto* layout = new QVBoxLayout(&form);
    auto* button = new QPushButton("#");
    layout->addWidget(button);
    button->setGeometry(10, 10, 80, 30);
    FontSetting setting(CalcIni("Name=Arial\nSize=12\n"));
    QWidget* forms[] = {&form};

    setting.ApplyFontSettings(forms);

    EXPECT_EQ(button->font().family(), "Arial");
    // The button's font changes but its geometry stays as set, because its place belongs to the
    // layout.
    EXPECT_EQ(button->geometry(), QRect(10, 10, 80, 30));
}

} // namespace
} // namespace partcalc
