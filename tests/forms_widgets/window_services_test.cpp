// The picture window, the placement memory and the configured font on the real
// main window over the real form model and host libraries.
#include "forms/widgets/frm_show.h"
#include "forms/widgets/picture_view.h"
#include "forms/widgets/window_services.h"
#include "forms/window_rules/font_rules.h"
#include "support/private_settings.h"
#include "support/temp_dir.h"
#include "window_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <vector>

namespace partcalc {
namespace {

using testing::PrivateSettings;
using testing::ScopedEnv;
using testing::TempDir;
using testing::WindowFixture;
using testing::WriteFile;

// The form's calls recorded, the window services real.
class WindowServicesForm final : public testing::RecordingServices {
public:
    // Holds a reference only. In ModuleRun the WindowServices member is declared before this one,
    // so it is built first and destroyed last.
    explicit WindowServicesForm(WindowServices& windows) : windows_(windows) {}
    // Records the call in the base first, then lets the real services open or retarget the picture
    // window, so a test can check both the record and the real window.
    void FollowPicture(const std::string& picture, const std::string& caption) override {
        RecordingServices::FollowPicture(picture, caption);
        windows_.FollowPicture(picture, caption);
    }
    void ClosePictureWindow() override {
        RecordingServices::ClosePictureWindow();
        windows_.ClosePictureWindow();
    }
    // Font and placement calls go straight to the real services and are not recorded.
    void ApplyFontSettings() override { windows_.ApplyFontSettings(); }
    void RestorePlacement() override { windows_.RestorePlacement(); }
    void SavePlacement() override { windows_.SavePlacement(); }
    void ReleaseWindowManager() override { windows_.ReleaseWindowManager(); }

private:
    WindowServices& windows_;
};

// One run of the module: its window services and its form, as main() joins them.
struct ModuleRun : WindowFixture {
    // The settings come from calcIni. formServices is switched to the forwarding object before any
    // Load, because Load hands *formServices to the form's context.
    ModuleRun(const std::filesystem::path& calcIni, bool shown = true)
        : windows(calcIni, "partcalc-test"), recording(windows) {
        formServices = &recording;
        // Load runs beforeLoad after the window is attached to the form and before the form loads.
        // So the real services already know the window and cursor when the form first asks them
        // for fonts or placement.
        beforeLoad = [this](TemplateFormWindow& w) { windows.Attach(w, cursor); };
        if (shown) {
            Show();
        } else {
            // With shown false the window is loaded but never shown or activated.
            Load();
        }
    }
    // This body runs before the members windows and recording are destroyed, so Terminate still
    // reaches live services. A run whose form was never made skips it.
    ~ModuleRun() {
        if (form) {
            form->Terminate();
        }
    }
    // The user closes the main form with its close box.
    void Close() {
        // Goes through the window's own close handling, the same path as its close box. Processing
        // events afterwards lets whatever the close queued finish before the test checks.
        window->close();
        QApplication::processEvents();
    }
    void ClickPicture() {
        // Clicking the main form's picture is how every test here opens the picture window.
        QTest::mouseClick(window->Slide1(), Qt::LeftButton);
        QApplication::processEvents();
    }

    WindowServices windows;
    WindowServicesForm recording;
};

class WindowServicesTest : public ::testing::Test {
protected:
    // Counts by object name over all top-level widgets, so a picture window that is still alive is
    // counted even if WindowServices no longer returns it.
    static int PictureWindows() {
        int count = 0;
        for (const QWidget* widget : QApplication::topLevelWidgets()) {
            count += widget->objectName() == "FrmShow" ? 1 : 0;
        }
        return count;
    }

    // Each call rewrites the file. An empty font string leaves a [Font] section with no keys.
    std::filesystem::path CalcIni(const std::string& font) {
        const auto file = settings_.path() / "calc.ini";
        WriteFile(file, "[Font]\n" + font);
        return file;
    }

    // Its path() is the directory that holds the calc.ini each test writes.
    PrivateSettings settings_;
};

TEST_F(WindowServicesTest, PictureWindowOpensOnceFollowsTheTabsAndClosesOnItsPicture) {
    ModuleRun run(CalcIni(""));
    EXPECT_EQ(PictureWindows(), 0);

    // The first click creates the picture window with the current sheet's picture and caption.
    run.ClickPicture();
    FrmShow* shown = run.windows.PictureWindow();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    EXPECT_EQ(shown->windowTitle(), "Cylindrical pin");
    EXPECT_TRUE(shown->Slide1()->HasPicture());
    // The picture window shows the same picture as the main form's view.
    EXPECT_EQ(shown->Slide1()->Picture(), run.window->Slide1()->Picture());
    // Display alone does not give the picture a tooltip; a tab change does.
    EXPECT_EQ(shown->Slide1()->toolTip(), "");
    // The picture fills the client area, and keeps filling it.
    EXPECT_EQ(shown->Slide1()->geometry(), shown->rect());
    // Resizing the picture window must carry the picture view along with it.
    shown->resize(333, 222);
    QApplication::processEvents();
    EXPECT_EQ(shown->Slide1()->geometry(), QRect(0, 0, 333, 222));

    // A second click while the window is open must reuse that window.
    run.ClickPicture();
    EXPECT_EQ(run.windows.PictureWindow(), shown) << "a second click opens no second window";
    EXPECT_EQ(PictureWindows(), 1);

    // The plate names a picture that does not exist: an empty view.
    QTest::mouseClick(run.window->TabStrip1(), Qt::LeftButton, {},
                      run.window->TabStrip1()->tabRect(1).center());
    // Tab 1 is the second sheet in the sheet list, the plate, whose picture file does not exist.
    // The open picture window follows the tab change without being clicked.
    QApplication::processEvents();
    EXPECT_EQ(shown->windowTitle(), "Plate");
    EXPECT_EQ(shown->Slide1()->toolTip(), "Plate");
    EXPECT_FALSE(shown->Slide1()->HasPicture());
    EXPECT_TRUE(shown->isVisible());

    // Clicking the picture inside the picture window closes it, and WindowServices then returns no
    // window.
    QTest::mouseClick(shown->Slide1(), Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(run.windows.PictureWindow(), nullptr);
    EXPECT_EQ(PictureWindows(), 0);
}

TEST_F(WindowServicesTest, PictureWindowClosesWithTheMainFormAndComesBackWhereItWas) {
    {
        // This run lives in its own scope, so its destructor has finished before the next run
        // reads the stored placement.
        ModuleRun run(CalcIni(""));
        run.ClickPicture();
        ASSERT_NE(run.windows.PictureWindow(), nullptr);
        run.windows.PictureWindow()->move(140, 110);
        run.windows.PictureWindow()->resize(300, 240);
        QApplication::processEvents();
        // Closing the main form also closes the picture window and stores where that window stood.
        run.Close();
        EXPECT_EQ(PictureWindows(), 0);
    }
    // A new run with fresh services reopens the picture window at the stored place and size.
    ModuleRun next(CalcIni(""));
    next.ClickPicture();
    ASSERT_NE(next.windows.PictureWindow(), nullptr);
    EXPECT_EQ(next.windows.PictureWindow()->pos(), QPoint(140, 110));
    EXPECT_EQ(next.windows.PictureWindow()->size(), QSize(300, 240));

    // Its close box unloads it too, storing the place.
    next.windows.PictureWindow()->move(60, 70);
    next.windows.PictureWindow()->close();
    QApplication::processEvents();
    EXPECT_EQ(next.windows.PictureWindow(), nullptr);
    // The reopened window takes the place stored by its own close box, 60, 70 in pixels.
    next.ClickPicture();
    ASSERT_NE(next.windows.PictureWindow(), nullptr);
    EXPECT_EQ(next.windows.PictureWindow()->pos(), QPoint(60, 70));
}

TEST_F(WindowServicesTest, MainFormKeepsItsPlacementAcrossRuns) {
    QSize size;
    {
        ModuleRun run(CalcIni(""));
        // A place where the whole window fits on the 800-pixel screen.
        run.window->move(20, 120);
        QApplication::processEvents();
        // Only the position is set here. The size saved is whatever the window had, kept for the
        // later comparisons.
        size = run.window->size();
        run.Close();
    }
    {
        // Closed while minimised, after a move: the place stored by the last
        // close in the normal state stays.
        ModuleRun run(CalcIni(""));
        EXPECT_EQ(run.window->pos(), QPoint(20, 120));
        EXPECT_EQ(run.window->size(), size);
        // This move is made in the normal state but is followed by minimising, so the close keeps
        // 20, 120 as the stored place.
        run.window->move(80, 60);
        run.window->showMinimized();
        QApplication::processEvents();
        run.Close();
    }
    {
        ModuleRun run(CalcIni(""));
        // A form closed minimised does not reopen minimised.
        EXPECT_FALSE(run.window->isMinimized());
        EXPECT_EQ(run.window->pos(), QPoint(20, 120));
        run.window->setWindowState(Qt::WindowMaximized);
        QApplication::processEvents();
        run.Close();
    }
    // Closed maximised: opens maximised, and restoring it gives the normal place.
    ModuleRun run(CalcIni(""));
    // The maximised close brings the window back maximised. Leaving that state shows the normal
    // place kept from the first run.
    EXPECT_TRUE(run.window->windowState().testFlag(Qt::WindowMaximized));
    run.window->setWindowState(Qt::WindowNoState);
    QApplication::processEvents();
    EXPECT_EQ(run.window->pos(), QPoint(20, 120));
    EXPECT_EQ(run.window->size(), size);
}

// Every control the form places, with the model's place for it.
std::vector<std::pair<QWidget*, TwipRect>> PlacedControls(const ModuleRun& run) {
    // The four fixed controls come first, then three per parameter row and one per extender
    // button.
    std::vector<std::pair<QWidget*, TwipRect>> controls{
        {run.window->Frame1(), run.form->Frame().place},
        {run.window->Slide1(), run.form->Slide().place},
        {run.window->Command1(), run.form->ConfirmButton().place},
        {run.window->Command2(), run.form->CheckButton().place}};
    for (int k = 1; k <= run.window->RowCount(); ++k) {
        // Window controls are numbered from 1, while the model's rows and extenders are indexed
        // from 0, hence the k - 1.
        const ParameterRow& row = run.form->Rows()[static_cast<std::size_t>(k) - 1];
        controls.emplace_back(run.window->Combo_L(k), row.Combo_L.place);
        controls.emplace_back(run.window->Label1(k), row.Label1.place);
        controls.emplace_back(run.window->LblUnit(k), row.LblUnit.place);
    }
    for (int k = 1; k <= run.window->ExtenderCount(); ++k) {
        controls.emplace_back(run.window->CommandExtender(k),
                              run.form->Extenders()[static_cast<std::size_t>(k) - 1].place);
    }
    return controls;
}

// Scales each model place by factor with ScaleArea, passing whether the control is a combo, then
// turns twips into pixels at 15 per pixel. The 1-pixel tolerance absorbs rounding.
void ExpectScaled(const ModuleRun& run, double factor, const char* when) {
    constexpr double kTwipsPerPixel = 15;
    for (const auto& [control, place] : PlacedControls(run)) {
        const bool combo = qobject_cast<QComboBox*>(control) != nullptr;
        const TwipArea scaled =
            ScaleArea({static_cast<double>(place.Left), static_cast<double>(place.Top),
                       static_cast<double>(place.Width), static_cast<double>(place.Height)},
                      factor, combo);
        const QRect at = control->geometry();
        const auto name = control->objectName().toStdString() + " " + when;
        EXPECT_NEAR(at.left(), scaled.Left / kTwipsPerPixel, 1.0) << name;
        EXPECT_NEAR(at.top(), scaled.Top / kTwipsPerPixel, 1.0) << name;
        EXPECT_NEAR(at.width(), scaled.Width / kTwipsPerPixel, 1.0) << name;
        // Plain labels skip the height check. Combos and every other control must match the scaled
        // height.
        if (combo || qobject_cast<QLabel*>(control) == nullptr) {
            // Labels stand on the height of their row's entry field.
            EXPECT_NEAR(at.height(), scaled.Height / kTwipsPerPixel, 1.0) << name;
        }
        // Every placed control must carry the configured face, size and bold.
        EXPECT_EQ(control->font().family(), "Arial") << name;
        EXPECT_EQ(control->font().pointSizeF(), 10.0) << name;
        EXPECT_TRUE(control->font().bold()) << name;
    }
    EXPECT_EQ(run.window->TabStrip1()->font().family(), "Arial");
}

TEST_F(WindowServicesTest, ConfiguredFontScalesEveryControlAndKeepsItScaledAcrossTabs) {
    // The configured 10 pt over 8.25, times the Resizing value 1,25 written with a decimal comma:
    // 1.2121 × 1.25 ≈ 1.5152.
    const double factor = 10 / 8.25 * 1.25;
    ModuleRun run(CalcIni("Name=Arial\nSize=10\nBold=True\nItalic=False\nResizing=1,25\n"));
    ASSERT_DOUBLE_EQ(run.window->LayoutFactor(), factor);
    // The pin sheet shows four parameter rows.
    ASSERT_EQ(run.window->RowCount(), 4);
    ExpectScaled(run, factor, "after load");
    // The window holds the scaled controls.
    EXPECT_GE(run.window->Client()->width(), run.window->Command1()->geometry().right());

    // The plate has fewer rows, the pin's come back as new elements.
    for (int tab : {1, 0}) {
        // Switches to the plate and back to the pin. The pin's rows are rebuilt as new widgets,
        // and these must be scaled too, not only the ones scaled at load.
        QTest::mouseClick(run.window->TabStrip1(), Qt::LeftButton, {},
                          run.window->TabStrip1()->tabRect(tab).center());
        QApplication::processEvents();
    }
    ASSERT_EQ(run.window->RowCount(), 4);
    ExpectScaled(run, factor, "after two tab changes");
}

TEST_F(WindowServicesTest, DefaultFontLeavesTheDesignLayoutAndThePictureWindowItsFont) {
    // The design face at 8 pt, not bold, keeps the factor at 1.0 even with Resizing=2.
    ModuleRun run(CalcIni("Name=MS Sans Serif\nSize=8\nBold=False\nItalic=False\nResizing=2\n"));
    EXPECT_EQ(run.window->LayoutFactor(), 1.0);
    // Command1 stays at its design place in pixels.
    EXPECT_EQ(run.window->Command1()->geometry(), QRect(547, 288, 107, 26));
    run.ClickPicture();
    ASSERT_NE(run.windows.PictureWindow(), nullptr);
    // The picture window keeps the application font, not the configured one.
    EXPECT_EQ(run.windows.PictureWindow()->font(), QApplication::font());
}

} // namespace
} // namespace partcalc
