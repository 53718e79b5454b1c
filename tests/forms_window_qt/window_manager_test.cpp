// The placement memory on real top-level widgets: stored as one run closes,
// read back by a new manager as the next run starts.
#include "forms/window_qt/window_manager.h"
#include "session/messages.h"
#include "support/private_settings.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace partcalc {
namespace {

using testing::PrivateSettings;
using testing::ScopedEnv;
using testing::TempDir;

// Every stored place and size is in twips; the tests convert with this factor.
constexpr int kTwipsPerPixel = 15; // the offscreen screen has 96 DPI

// Key prefix for the form named TemplateForm; Store and Stored read and write beneath it.
const char* const kSection = "TemplateForm/Window Property";

class WindowManagerTest : public ::testing::Test {
protected:
    // The organisation and application names match the ones Store and Stored open, so the manager
    // and the helpers see the same settings.
    static ClsWindowManager NewStart() {
        ClsWindowManager manager("partcalc-test");
        manager.SetAppName("WindowTest");
        return manager;
    }

    // The object name is the key under which placement is stored. The size 300 × 200 is what a
    // test expects whenever nothing is applied.
    static std::unique_ptr<QWidget> NewForm(const char* name = "TemplateForm") {
        auto form = std::make_unique<QWidget>();
        form->setObjectName(name);
        form->resize(300, 200);
        return form;
    }

    static void Show(QWidget& form) {
        form.show();
        QApplication::processEvents();
    }

    // Values as a user would set them by hand.
    static void Store(const std::map<std::string, std::string>& values) {
        // Writes strings, not numbers, so a test can put any text where the manager will read it,
        // including a decimal comma or values too large to use.
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "partcalc-test",
                           "WindowTest");
        for (const auto& [name, value] : values) {
            settings.setValue(QString(kSection) + '/' + QString::fromStdString(name),
                              QString::fromStdString(value));
        }
    }

    static std::string Stored(const std::string& name) {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, "partcalc-test",
                           "WindowTest");
        return settings.value(QString(kSection) + '/' + QString::fromStdString(name), "<none>")
            .toString()
            .toStdString();
    }

    // Where a hidden form of that outer size stands when centred: half the
    // difference in whole twips, the remainder dropped.
    static QPoint Centred(int outerWidth, int outerHeight) {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // Example on the 800-pixel screen with an outer width of 301: (800 − 301) × 15 / 2 = 7485
        // / 2 = 3742 in integer division. Then 3742 / 15 = 249.47, rounded to 249.
        const int left = (screen.width() - outerWidth) * kTwipsPerPixel / 2;
        const int top = (screen.height() - outerHeight) * kTwipsPerPixel / 2;
        return {qRound(static_cast<double>(left) / kTwipsPerPixel),
                qRound(static_cast<double>(top) / kTwipsPerPixel)};
    }

    PrivateSettings settings_;
};

TEST_F(WindowManagerTest, FirstRunCentresTheFormAndKeepsItsSize) {
    auto manager = NewStart();
    auto form = NewForm();
    // One pixel wider than the default, so the odd width exercises the dropped remainder in
    // Centred.
    form->resize(301, 200);

    EXPECT_TRUE(manager.SetWindowMove(form.get()));

    EXPECT_EQ(form->pos(), Centred(301, 200));
    EXPECT_EQ(form->size(), QSize(301, 200));
    // With nothing stored, the manager's Width and Height stay 0.
    EXPECT_EQ(manager.Width(), 0.0f);
    EXPECT_EQ(manager.Height(), 0.0f);
}

TEST_F(WindowManagerTest, CentringUsesTheSizeTheFormsLayoutGivesIt) {
    // A form whose layout fixes its size, not yet applied: it is centred by
    // the size it will show with, not by the one it has before.
    auto manager = NewStart();
    auto form = NewForm();
    auto* layout = new QVBoxLayout(form.get()); // owned by the form
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* content = new QWidget(form.get());
    content->setFixedSize(520, 330);
    layout->addWidget(content);

    // Called before the form is shown, so the centring must use the size the layout imposes on
    // show.
    EXPECT_TRUE(manager.SetWindowMove(form.get()));
    Show(*form);

    // Confirms the layout actually changed the size; otherwise the check below would prove
    // nothing.
    ASSERT_NE(form->size(), QSize(300, 200));
    const QRect outer = form->frameGeometry();
    EXPECT_EQ(outer.topLeft(), Centred(outer.width(), outer.height()));
}

TEST_F(WindowManagerTest, PlacementSurvivesACloseAndANewStart) {
    {
        auto manager = NewStart();
        auto form = NewForm();
        Show(*form);
        form->move(120, 90);
        form->resize(420, 330);
        QApplication::processEvents();
        // Without a frame, the inner size and the frame size would be equal, and the test could
        // not show which one is stored.
        ASSERT_NE(form->frameGeometry().size(), form->size()) << "the form should have a frame";
        EXPECT_TRUE(manager.SaveWindowMove(form.get()));
    }
    // Inner sizes and the frame's place, in twips.
    EXPECT_EQ(Stored("0"), "0");
    EXPECT_EQ(Stored("1"), std::to_string(90 * kTwipsPerPixel));
    EXPECT_EQ(Stored("2"), std::to_string(120 * kTwipsPerPixel));
    EXPECT_EQ(Stored("3"), std::to_string(330 * kTwipsPerPixel));
    EXPECT_EQ(Stored("4"), std::to_string(420 * kTwipsPerPixel));

    auto manager = NewStart();
    auto form = NewForm();
    EXPECT_TRUE(manager.SetWindowMove(form.get()));
    Show(*form);

    EXPECT_EQ(form->pos(), QPoint(120, 90));
    EXPECT_EQ(form->size(), QSize(420, 330));
    EXPECT_FALSE(form->isMaximized());
    // The manager's members keep the values it read, in twips.
    EXPECT_EQ(manager.Top(), 90.0f * kTwipsPerPixel);
    EXPECT_EQ(manager.Left(), 120.0f * kTwipsPerPixel);
    EXPECT_EQ(manager.Height(), 330.0f * kTwipsPerPixel);
    EXPECT_EQ(manager.Width(), 420.0f * kTwipsPerPixel);
}

TEST_F(WindowManagerTest, EachFormKeepsItsOwnPlacement) {
    auto manager = NewStart();
    auto main = NewForm("TemplateForm");
    auto picture = NewForm("FrmShow");
    main->move(10, 20);
    picture->move(200, 300);
    picture->resize(150, 160);
    // Each form is saved under its own object name, so the two saves do not overwrite each other.
    ASSERT_TRUE(manager.SaveWindowMove(main.get()));
    ASSERT_TRUE(manager.SaveWindowMove(picture.get()));

    auto next = NewStart();
    auto newMain = NewForm("TemplateForm");
    auto newPicture = NewForm("FrmShow");
    // Restored in the reverse order of saving, which does not matter because each form reads its
    // own keys.
    next.SetWindowMove(newPicture.get());
    next.SetWindowMove(newMain.get());

    EXPECT_EQ(newMain->pos(), QPoint(10, 20));
    // The main form was saved at its default size, so it comes back at 300 × 200.
    EXPECT_EQ(newMain->size(), QSize(300, 200));
    EXPECT_EQ(newPicture->pos(), QPoint(200, 300));
    EXPECT_EQ(newPicture->size(), QSize(150, 160));
}

// How the second run leaves the form before saving, the state code expected in key "0", and
// whether the third run opens maximised.
struct StateCase {
    const char* name;
    void (*leave)(QWidget&);
    const char* storedState;
    bool reopensMaximized;
};

void PrintTo(const StateCase& c, std::ostream* out) {
    *out << c.name;
}

class ClosedInStateTest : public WindowManagerTest,
                          public ::testing::WithParamInterface<StateCase> {};

// The last normal place stays stored; only the state changes.
TEST_P(ClosedInStateTest, ReopensAtTheLastNormalPlace) {
    const StateCase& c = GetParam();
    {
        // The first run stores a normal place of 50, 60 and a size of 250 × 180.
        auto manager = NewStart();
        auto form = NewForm();
        form->move(50, 60);
        form->resize(250, 180);
        Show(*form);
        ASSERT_TRUE(manager.SaveWindowMove(form.get()));
    }
    {
        auto manager = NewStart();
        auto form = NewForm();
        // The second run starts at the stored place, then leaves the form in the case's state
        // before saving.
        manager.SetWindowMove(form.get());
        Show(*form);
        c.leave(*form);
        QApplication::processEvents();
        ASSERT_TRUE(manager.SaveWindowMove(form.get()));
    }
    EXPECT_EQ(Stored("0"), c.storedState);
    // Left ("2") and width ("4") still hold the first run's values, whatever the state.
    EXPECT_EQ(Stored("2"), std::to_string(50 * kTwipsPerPixel));
    EXPECT_EQ(Stored("4"), std::to_string(250 * kTwipsPerPixel));

    auto manager = NewStart();
    auto form = NewForm();
    manager.SetWindowMove(form.get());
    Show(*form);
    // A minimised close never reopens minimised.
    EXPECT_FALSE(form->isMinimized());
    EXPECT_EQ(form->isMaximized(), c.reopensMaximized);
    if (c.reopensMaximized) {
        // Maximised, the form is larger than the stored size. showNormal must then bring back the
        // stored place and size.
        EXPECT_NE(form->size(), QSize(250, 180));
        form->showNormal();
        QApplication::processEvents();
    }
    EXPECT_EQ(form->pos(), QPoint(50, 60));
    EXPECT_EQ(form->size(), QSize(250, 180));
}

INSTANTIATE_TEST_SUITE_P(
    States, ClosedInStateTest,
    ::testing::Values(StateCase{"Minimized", [](QWidget& f) { f.showMinimized(); }, "1", false},
                      StateCase{"Maximized", [](QWidget& f) { f.showMaximized(); }, "2", true},
                      // Moved and resized, then minimised: the move is not stored.
                      StateCase{"MovedThenMinimized",
                                [](QWidget& f) {
                                    f.move(400, 400);
                                    f.showMinimized();
                                },
                                "1", false}),
    [](const auto& tested) { return std::string(tested.param.name); });

// The stored values are strings, so cases can hold negative, zero and comma-separated text.
// checkResolution sets the manager's screen test, and centred says whether the form is centred
// instead of placed.
struct OffScreenCase {
    const char* name;
    std::string top, left, width, height;
    bool checkResolution;
    bool centred;
    // Where a place partly off the screen is pulled to, whole on the screen.
    std::optional<QPoint> fitted = std::nullopt;
};

void PrintTo(const OffScreenCase& c, std::ostream* out) {
    *out << c.name;
}

class OffScreenTest : public WindowManagerTest,
                      public ::testing::WithParamInterface<OffScreenCase> {};

TEST_P(OffScreenTest, CentresOnlyAPlaceOffTheScreen) {
    const OffScreenCase& c = GetParam();
    // Keys "1" to "4" are top, left, height and width; no state is stored.
    Store({{"1", c.top}, {"2", c.left}, {"3", c.height}, {"4", c.width}});
    auto manager = NewStart();
    manager.CheckResolution = c.checkResolution;
    auto form = NewForm();

    EXPECT_TRUE(manager.SetWindowMove(form.get()));

    // Centred cases: a top of -30, a left of 12015, a left of -6015 with width 6000 (right edge at
    // -15), a top of 12015, a zero width or a negative height. With the check off, the top of -30
    // twips is kept as -2 pixels.
    if (c.centred) {
        EXPECT_EQ(form->pos(), Centred(300, 200));
        EXPECT_EQ(form->size(), QSize(300, 200));
    } else {
        // Fitted examples: a left of -500 is pulled to x 0. A left of 9000 with width 6000 ends at
        // 15000 twips, so x becomes 800 − 400 = 400. A top of 12000 with height 2000 (133 pixels)
        // becomes y 667. "1500,9" reads as 1500, giving a top of 100.
        EXPECT_EQ(form->pos(),
                  c.fitted.value_or(QPoint(qRound(std::stod(c.left) / kTwipsPerPixel),
                                           qRound(std::stod(c.top) / kTwipsPerPixel))));
        EXPECT_EQ(form->size(), QSize(qRound(std::stod(c.width) / kTwipsPerPixel),
                                      qRound(std::stod(c.height) / kTwipsPerPixel)));
    }
}

// The offscreen screen is 800 pixels wide and high: 12000 twips.
INSTANTIATE_TEST_SUITE_P(
    Places, OffScreenTest,
    ::testing::Values(
        OffScreenCase{"AboveTheScreen", "-30", "1500", "3000", "2000", true, true},
        OffScreenCase{"AboveTheScreenUnchecked", "-30", "1500", "3000", "2000", false, false},
        OffScreenCase{"LeftBeyondTheScreen", "1500", "12015", "3000", "2000", true, true},
        OffScreenCase{"PartlyOffTheLeftEdge", "1500", "-500", "6000", "2000", true, false,
                      QPoint(0, 100)},
        OffScreenCase{"PartlyOffTheLeftEdgeUnchecked", "1500", "-500", "6000", "2000", false,
                      false},
        OffScreenCase{"RightEdgeBeyondTheScreen", "1500", "9000", "6000", "2000", true, false,
                      QPoint(400, 100)},
        OffScreenCase{"WhollyOffTheLeftEdge", "1500", "-6015", "6000", "2000", true, true},
        OffScreenCase{"TopBelowTheScreen", "12015", "1500", "3000", "2000", true, true},
        OffScreenCase{"TopAtTheLowerEdge", "12000", "1500", "3000", "2000", true, false,
                      QPoint(100, 800 - 133)},
        OffScreenCase{"NothingStoredYet", "1500", "1500", "0", "2000", true, true},
        OffScreenCase{"NegativeSize", "1500", "1500", "3000", "-2000", true, true},
        OffScreenCase{"DecimalCommaReadsItsWholePart", "1500,9", "1500", "3000", "2000", true,
                      false}),
    [](const auto& tested) { return std::string(tested.param.name); });

TEST_F(WindowManagerTest, AlwaysCentredWhenValue99ReadsTrue) {
    // Each of these three texts counts as true. Each Store keeps the earlier keys in the shared
    // settings.
    for (const char* value : {"1", "True", "-2"}) {
        Store(
            {{"0", "2"}, {"1", "300"}, {"2", "300"}, {"3", "3000"}, {"4", "3000"}, {"99", value}});
        auto manager = NewStart();
        auto form = NewForm();

        // SetWindowMove returns false when "99" forces centring, and the stored maximised state 2
        // is not applied.
        EXPECT_FALSE(manager.SetWindowMove(form.get())) << value;

        EXPECT_EQ(form->pos(), Centred(300, 200)) << value;
        EXPECT_EQ(form->size(), QSize(300, 200)) << value;
        EXPECT_FALSE(form->windowState().testFlag(Qt::WindowMaximized)) << value;
        EXPECT_EQ(manager.Width(), 0.0f) << "nothing else is read";
    }
    // The place stored above (300 twips) is used again once "99" reads false.
    Store({{"0", "0"}, {"99", "0"}});
    auto manager = NewStart();
    auto form = NewForm();
    // With "99" false, the earlier left and top of 300 twips are read again: 300 / 15 = 20 pixels.
    EXPECT_TRUE(manager.SetWindowMove(form.get()));
    EXPECT_EQ(form->pos(), QPoint(20, 20));
}

TEST_F(WindowManagerTest, OnlyReadFillsTheMembersAndAppliesOnlyTheMaximisedState) {
    Store({{"0", "2"}, {"1", "450"}, {"2", "600"}, {"3", "2250"}, {"4", "3000"}});
    auto manager = NewStart();
    auto form = NewForm();
    form->move(7, 8);

    // The second argument true fills the members and applies only the maximised state; the form's
    // own place and size are left alone.
    EXPECT_TRUE(manager.SetWindowMove(form.get(), true));

    EXPECT_EQ(manager.Top(), 450.0f);
    EXPECT_EQ(manager.Left(), 600.0f);
    EXPECT_EQ(manager.Height(), 2250.0f);
    EXPECT_EQ(manager.Width(), 3000.0f);
    EXPECT_TRUE(form->windowState().testFlag(Qt::WindowMaximized));
    // Leaving the maximised state shows the form untouched at 7, 8 and 300 × 200.
    form->setWindowState(Qt::WindowNoState);
    EXPECT_EQ(form->pos(), QPoint(7, 8));
    EXPECT_EQ(form->size(), QSize(300, 200));
}

// Every failure checked here carries the same number and this message, with the failing method's
// name as source.
void ExpectWindowManagerError(const AppError& error, const std::string& source) {
    EXPECT_EQ(error.number(), kObjectErrorBase + 9999);
    EXPECT_EQ(error.source(), source);
    EXPECT_STREQ(error.what(), "An unknown error has occurred!");
}

// A stored inner size that does not fit in 16 bits after rounding (halves to
// the even neighbour) fails and leaves the form where it stands; the members
// keep what was read.
TEST_F(WindowManagerTest, SizeBeyond16BitsFailsAndTheFormStays) {
    // 40000 twips exceeds 32767 outright; 32767.5 rounds to the even 32768, one past the limit.
    for (const char* width : {"40000", "32767.5"}) {
        Store({{"1", "300"}, {"2", "300"}, {"3", "3000"}, {"4", width}});
        auto manager = NewStart();
        auto form = NewForm();
        form->move(33, 44);
        try {
            manager.SetWindowMove(form.get());
            ADD_FAILURE() << width << " was accepted";
        } catch (const AppError& error) {
            ExpectWindowManagerError(error, "ClsWindowManager:SetWindowMove Method");
        }
        // The failure comes before the form is moved or resized.
        EXPECT_EQ(form->pos(), QPoint(33, 44));
        EXPECT_EQ(form->size(), QSize(300, 200));
        // The read width stays in the member even though the call failed.
        EXPECT_EQ(manager.Width(), std::stof(width));
    }
    // Just inside: 32766.5 rounds to the even 32766.
    Store({{"4", "32766.5"}});
    auto manager = NewStart();
    manager.CheckResolution = false;
    auto form = NewForm();
    // The keys from the loop remain; only the width changes here. With the screen test off, 32766
    // twips become 2184.4, so 2184 pixels.
    EXPECT_TRUE(manager.SetWindowMove(form.get()));
    EXPECT_EQ(form->width(), qRound(32766.0 / kTwipsPerPixel));
    // With the screen test, the size is taken and then fitted to the screen.
    manager.CheckResolution = true;
    EXPECT_TRUE(manager.SetWindowMove(form.get()));
    // Fitting caps the width at the available screen width.
    EXPECT_EQ(form->width(), QGuiApplication::primaryScreen()->availableGeometry().width());
}

TEST_F(WindowManagerTest, UnreadableStoredNumbersFail) {
    const std::vector<std::pair<std::string, std::string>> cases{
        {"0", "1e999"}, {"0", "99999999999"}, {"1", "1e999"}, {"3", "1e300"}};
    // Each case first restores readable values, then overwrites one key with a number too large to
    // read or use. Every such case must throw AppError.
    for (const auto& [name, value] : cases) {
        Store({{"0", "0"}, {"1", "300"}, {"2", "300"}, {"3", "3000"}, {"4", "3000"}});
        Store({{name, value}});
        auto manager = NewStart();
        auto form = NewForm();
        EXPECT_THROW(manager.SetWindowMove(form.get()), AppError) << name << "=" << value;
    }
}

// With the screen test off, a place no window can take is skipped and the
// form stays where it is.
TEST_F(WindowManagerTest, PlaceBeyondAnyWidgetIsSkipped) {
    // A top of 1e15 twips lies far beyond any widget position.
    Store({{"1", "1e15"}, {"2", "300"}, {"3", "3000"}, {"4", "3000"}});
    auto manager = NewStart();
    manager.CheckResolution = false;
    auto form = NewForm();
    form->move(33, 44);

    // The call still returns true, and the form keeps 33, 44 and its size.
    EXPECT_TRUE(manager.SetWindowMove(form.get()));
    EXPECT_EQ(form->pos(), QPoint(33, 44));
    EXPECT_EQ(form->size(), QSize(300, 200));
}

TEST_F(WindowManagerTest, FailuresRaiseTheMembersError) {
    auto manager = NewStart();
    QWidget unnamed;
    try {
        // An unnamed widget has no key to store under, so SaveWindowMove throws with its own
        // source name.
        manager.SaveWindowMove(&unnamed);
        ADD_FAILURE() << "a form without a name was stored";
    } catch (const AppError& error) {
        ExpectWindowManagerError(error, "ClsWindowManager:SaveWindowMove Method");
    }
    // A null form throws on save, but makes SetWindowMove return false without throwing.
    EXPECT_THROW(manager.SaveWindowMove(nullptr), AppError);
    EXPECT_FALSE(manager.SetWindowMove(nullptr));
}

TEST_F(WindowManagerTest, AppNameIsTheExecutablesNameUntilSet) {
    // A manager built without names takes the test executable's name as AppName.
    ClsWindowManager manager;
    EXPECT_EQ(manager.AppName(), "forms_window_qt_test");
    manager.SetAppName("partcalc");
    EXPECT_EQ(manager.AppName(), "partcalc");
    // An empty name brings back the executable's name.
    manager.SetAppName("");
    EXPECT_EQ(manager.AppName(), "forms_window_qt_test");
}

TEST_F(WindowManagerTest, ResizeInsideSizesTheInnerAreaWhateverTheFrame) {
    auto manager = NewStart();
    auto form = NewForm();
    Show(*form);
    form->showMaximized();
    QApplication::processEvents();

    // The arguments are in twips. 1500, 750 is the left and top (100, 50 pixels), and 4500 × 3000
    // is the inner size (300 × 200 pixels).
    manager.ResizeInside(form.get(), 1500, 750, 4500, 3000);
    QApplication::processEvents();

    EXPECT_FALSE(form->isMaximized());
    EXPECT_EQ(form->pos(), QPoint(100, 50));
    EXPECT_EQ(form->size(), QSize(300, 200));
    // The frame's corner is placed at 100, 50, while the size given applies to the inner area.
    EXPECT_EQ(form->frameGeometry().topLeft(), QPoint(100, 50));
}

TEST_F(WindowManagerTest, CenterFormShrinksAFormLargerThanTheScreenOntoIt) {
    auto manager = NewStart();
    auto form = NewForm();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // The form is 101 pixels wider than the screen.
    form->resize(screen.width() + 101, 200);

    manager.CenterForm(form.get());

    // The form is shrunk to the screen width, so its left is 0; the top is centred for its height
    // of 200.
    EXPECT_EQ(form->pos(), QPoint(0, Centred(0, 200).y()));
    EXPECT_EQ(form->width(), screen.width());
}

} // namespace
} // namespace partcalc
