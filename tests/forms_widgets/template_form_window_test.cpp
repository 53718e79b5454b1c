// The main form's window over the real form model, host libraries and a small
// installation, driven by real widget events.
#include "forms/widgets/message_box_ui.h"
#include "forms/widgets/picture_view.h"
#include "window_fixture.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTimer>
#include <gtest/gtest.h>

namespace partcalc {
namespace {

using testing::WindowFixture;

class TemplateFormWindowTest : public ::testing::Test, public WindowFixture {
protected:
    QComboBox* Combo(int k) { return window->Combo_L(k); }
    std::string Text(int k) { return Combo(k)->currentText().toStdString(); }

    // Replaces the field's text as a user does: select all, then type.
    void Retype(int k, const QString& keys) {
        Combo(k)->setFocus(Qt::MouseFocusReason);
        Combo(k)->lineEdit()->selectAll();
        QTest::keyClicks(Combo(k), keys);
    }
};

TEST_F(TemplateFormWindowTest, MirrorsTheFormAfterLoad) {
    Load();
    QTabBar* tabs = window->TabStrip1();
    ASSERT_EQ(tabs->count(), 2);
    EXPECT_EQ(tabs->currentIndex(), 0);
    // The pin's tab shows its image, the plate's (no picture) its caption.
    EXPECT_FALSE(tabs->tabIcon(0).isNull());
    EXPECT_EQ(tabs->tabText(0), "");
    EXPECT_EQ(tabs->tabToolTip(0), "Cylindrical pin");
    EXPECT_TRUE(tabs->tabIcon(1).isNull());
    EXPECT_EQ(tabs->tabText(1), "Plate");
    EXPECT_EQ(tabs->tabToolTip(1), "Plate");

    EXPECT_EQ(window->windowTitle(), "Pin calculation : 1 - Cylindrical pin");
    EXPECT_EQ(window->Frame1()->title(), "Parameters");
    EXPECT_EQ(window->Command1()->text(), "OK");
    EXPECT_EQ(window->Command2()->text(), "Check");

    ASSERT_EQ(window->RowCount(), 4);
    const char* names[] = {"d", "l", "mat", "n"};
    const char* texts[] = {"6", "45.5", "Steel", "2"};
    const char* units[] = {"mm", "mm", "", ""};
    for (int k = 1; k <= 4; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(window->Label1(k)->text().toStdString(), names[k - 1]);
        EXPECT_EQ(Text(k), texts[k - 1]);
        EXPECT_EQ(window->LblUnit(k)->text().toStdString(), units[k - 1]);
        EXPECT_TRUE(window->Combo_L(k)->isVisibleTo(window.get()));
    }
    ASSERT_EQ(window->ExtenderCount(), 1);
    EXPECT_EQ(window->CommandExtender(1)->text(), "&l = 25");
    EXPECT_TRUE(window->CommandExtender(1)->isVisibleTo(window.get()));

    EXPECT_EQ(window->Slide1()->Picture(), form->SlidePicture());
    EXPECT_TRUE(window->Slide1()->HasPicture());
    EXPECT_EQ(window->Slide1()->toolTip(), "Cylindrical pin");

    EXPECT_EQ(window->MenuAction(MenuId::MNU_File)->text(), "&File");
    EXPECT_TRUE(window->MenuAction(MenuId::MNU_File)->isVisible());
    EXPECT_TRUE(window->MenuAction(MenuId::MNU_Help)->isVisible());
    EXPECT_TRUE(window->MenuAction(MenuId::MNU_Nul_0)->isSeparator());
    // A separator with a text would be drawn as a titled section.
    EXPECT_TRUE(window->MenuAction(MenuId::MNU_Nul_0)->text().isEmpty());
    for (MenuId hidden : {MenuId::MNU_Prenos, MenuId::MNU_Nul_1, MenuId::MNU_Protocol}) {
        EXPECT_FALSE(window->MenuAction(hidden)->isVisible());
    }
}

// Rows placed by the model at 96 DPI: 15 twips to the pixel, edges rounded.
TEST_F(TemplateFormWindowTest, PlacesControlsFromTwips) {
    Load();
    struct Case {
        QWidget* widget;
        QRect pixels;
    };
    const Case cases[] = {
        {window->Label1(1), {13, 16, 42, 21}},   // design left 195, label as high as its field
        {window->Label1(2), {13, 40, 42, 21}},   // 200, 600
        {window->Combo_L(2), {56, 40, 98, 21}},  // 840, 600, 1470 x 315
        {window->LblUnit(3), {156, 64, 31, 21}}, // 2340, 960, 465
        {window->Combo_L(4), {56, 88, 98, 21}},  // 840, 1320
        {window->CommandExtender(1), {12, qRound(form->Extenders()[0].place.Top / 15.0), 85, 21}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.widget->objectName().toStdString());
        EXPECT_EQ(c.widget->geometry(), c.pixels);
    }
    EXPECT_EQ(window->Command1()->geometry(), QRect(547, 288, 107, 26)); // 8205, 4320, 1600 x 390
}

TEST_F(TemplateFormWindowTest, ScalesWithTheScreensDpi) {
    Load(TwipScale{144, 144});
    EXPECT_EQ(window->Combo_L(2)->geometry(), QRect(84, 60, 147, 32));
    EXPECT_EQ(window->Command1()->geometry(), QRect(821, 432, 160, 39));
}

TEST_F(TemplateFormWindowTest, ATabClickRebuildsTheRows) {
    Show();
    QTabBar* tabs = window->TabStrip1();
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
    EXPECT_EQ(form->SelectedTab(), 2u);
    ASSERT_EQ(window->RowCount(), 2);
    EXPECT_EQ(window->Combo_L(3), nullptr);
    EXPECT_EQ(window->Label1(1)->text(), "t");
    EXPECT_EQ(window->Label1(2)->text(), "w");
    EXPECT_EQ(Text(2), "100");
    EXPECT_EQ(window->ExtenderCount(), 1);
    EXPECT_FALSE(window->CommandExtender(1)->isVisibleTo(window.get()));
    EXPECT_EQ(window->windowTitle(), "Pin calculation : 1 - Plate");
    EXPECT_FALSE(window->Slide1()->HasPicture());

    // Back on the pin, the rows come again with what was entered.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    ASSERT_EQ(window->RowCount(), 4);
    EXPECT_EQ(Text(2), "45.5");
    EXPECT_EQ(window->Label1(3)->text(), "mat");
    EXPECT_EQ(window->Combo_L(3)->count(), 0); // the list fills on the field's first focus
    EXPECT_EQ(window->Combo_L(4)->geometry(), QRect(56, 88, 98, 21));
}

TEST_F(TemplateFormWindowTest, NumericFieldsFilterTypedKeys) {
    Show();
    struct Case {
        const char* before;
        int caret;
        const char* keys;
        const char* after;
        int beeps;
    };
    const Case cases[] = {
        {"12", 2, ",", "12.", 0},      {"12.", 3, ",", "12.", 1}, {"12", 2, "a", "12", 1},
        {"5", 0, "-", "-5", 0},        {"-5", 0, "7", "-5", 1},   {"-5", 1, "7", "-75", 0},
        {"1.5", 3, "1.2", "1.512", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.before) + " + " + c.keys);
        Combo(1)->setFocus(Qt::MouseFocusReason);
        Combo(1)->setEditText(c.before);
        Combo(1)->lineEdit()->setCursorPosition(c.caret);
        const int beeps = recordingUi.beeps;
        QTest::keyClicks(Combo(1), c.keys);
        EXPECT_EQ(Text(1), c.after);
        EXPECT_EQ(form->Rows()[0].Combo_L.text, c.after);
        EXPECT_EQ(recordingUi.beeps - beeps, c.beeps);
    }
    // A wholly selected number: a point or a digit types over it.
    Retype(1, ".");
    EXPECT_EQ(Text(1), ".");
    Retype(1, "8");
    EXPECT_EQ(Text(1), "8");
    // Text fields take any key.
    Retype(3, "Brass");
    EXPECT_EQ(Text(3), "Brass");
}

TEST_F(TemplateFormWindowTest, AStrictListFieldKeepsTheFocusOnAWrongEntry) {
    Show();
    QComboBox* material = Combo(3);
    material->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(material->count(), 2); // filled on focus
    Retype(3, "Iron");
    const int beeps = recordingUi.beeps;
    QTest::keyClick(material, Qt::Key_Tab);
    EXPECT_EQ(recordingUi.beeps - beeps, 1);
    EXPECT_EQ(QApplication::focusWidget(), material);
    QTRY_VERIFY(material->view()->isVisible()); // its list opens
    material->hidePopup();
    EXPECT_EQ(Text(3), "Iron");

    // The entry is found ignoring case; leaving goes on to the next field.
    Retype(3, "copper");
    QTest::keyClick(material, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), Combo(4));
    EXPECT_EQ(recordingUi.beeps - beeps, 1);
}

TEST_F(TemplateFormWindowTest, TypingTheStartOfAListItemIsNotCompleted) {
    Show();
    Combo(3)->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(Combo(3)->count(), 2);
    Retype(3, "Cop");
    EXPECT_EQ(Text(3), "Cop");
    EXPECT_TRUE(Combo(3)->lineEdit()->selectedText().isEmpty());
}

TEST_F(TemplateFormWindowTest, AFieldThatCutsItsTextShowsItWholeInItsTip) {
    Load();
    window->ShowForm();
    QComboBox* combo = window->Combo_L(1);
    const QString description = combo->toolTip();
    const QString cut = "EN 10270-1 SH patented cold drawn unalloyed spring steel wire";
    combo->setEditText(cut);
    EXPECT_EQ(combo->toolTip(), description.isEmpty() ? cut : description + '\n' + cut);
    combo->setEditText("8");
    EXPECT_EQ(combo->toolTip(), description);
}

TEST_F(TemplateFormWindowTest, LeavingAFieldCompletesItsNumber) {
    Show();
    Combo(2)->setFocus(Qt::MouseFocusReason);
    Combo(2)->setEditText(".5");
    QTest::keyClick(Combo(2), Qt::Key_Tab);
    EXPECT_EQ(Text(2), "0.5");
    EXPECT_EQ(Combo(2)->lineEdit()->cursorPosition(), 0);
}

TEST_F(TemplateFormWindowTest, PickingAListItemIsRemembered) {
    Show();
    Combo(3)->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(Combo(3)->count(), 2);
    Combo(3)->showPopup();
    QAbstractItemView* list = Combo(3)->view();
    QTRY_VERIFY(list->isVisible());
    const QModelIndex copper = list->model()->index(1, 0);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(copper).center());
    EXPECT_EQ(Text(3), "Copper");
    EXPECT_EQ(form->SetDefaultValue("mat"), "Copper");
}

TEST_F(TemplateFormWindowTest, AnExtenderButtonWritesItsTargets) {
    Show();
    QTest::mouseClick(window->CommandExtender(1), Qt::LeftButton);
    EXPECT_EQ(Text(2), "25");
    EXPECT_EQ(form->Rows()[1].Combo_L.text, "25");
}

TEST_F(TemplateFormWindowTest, ConfirmWithAViolatedProofShowsTheMessage) {
    MessageBoxUi boxes([this] { return form->ApplicationTitle(); });
    ui = &boxes;
    Show();
    Combo(1)->setEditText("-2");
    services.calls.clear();

    QString text;
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr) {
            return;
        }
        text = box->text();
        title = box->windowTitle();
        icon = box->icon();
        buttons = static_cast<int>(box->buttons().size());
        box->button(QMessageBox::Ok)->click();
    });
    QTest::mouseClick(window->Command1(), Qt::LeftButton);

    EXPECT_EQ(text, "d must be positive");
    EXPECT_EQ(title.toStdString(), form->ApplicationTitle());
    EXPECT_EQ(title, "Pin calculation : 1");
    EXPECT_EQ(icon, QMessageBox::Warning);
    EXPECT_EQ(buttons, 1);
    EXPECT_TRUE(services.calls.empty()) << services.calls.front();
    EXPECT_EQ(ReturnCode(), -1);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(TemplateFormWindowTest, EnterInAFieldConfirms) {
    Show();
    Retype(1, "8");
    services.calls.clear();
    QTest::keyClick(Combo(1), Qt::Key_Return);
    EXPECT_TRUE(recordingUi.messages.empty());
    EXPECT_EQ(services.calls,
              (std::vector<std::string>{"ShowHostDialog P1", "SavePlacement", "EndAtOnce 0"}));
    EXPECT_EQ(ReturnCode(), 1);
}

// Enter confirms while the field keeps the focus: the field's leave rules
// run first, as for a click on the confirm button.
TEST_F(TemplateFormWindowTest, EnterInAStrictListFieldChecksTheEntryFirst) {
    Show();
    Retype(3, "Iron");
    services.calls.clear();
    const int beeps = recordingUi.beeps;
    QTest::keyClick(Combo(3), Qt::Key_Return);
    EXPECT_EQ(recordingUi.beeps - beeps, 1);
    EXPECT_TRUE(services.calls.empty());
    EXPECT_EQ(ReturnCode(), -1);
    EXPECT_EQ(QApplication::focusWidget(), Combo(3));
    QTRY_VERIFY(Combo(3)->view()->isVisible());
    Combo(3)->hidePopup();

    Retype(3, "copper");
    QTest::keyClick(Combo(3), Qt::Key_Return);
    EXPECT_EQ(ReturnCode(), 1);
}

// X11 sends Delete with the text 0x7F; like every control key it edits the
// field instead of being filtered as a character.
TEST_F(TemplateFormWindowTest, DeleteAndBackspaceEditANumberField) {
    Show();
    Combo(1)->setFocus(Qt::MouseFocusReason);
    Combo(1)->setEditText("123");
    Combo(1)->lineEdit()->setCursorPosition(0);
    const int beeps = recordingUi.beeps;
    QTest::sendKeyEvent(QTest::Click, Combo(1), Qt::Key_Delete, QString(QChar(0x7f)),
                        Qt::NoModifier);
    EXPECT_EQ(Text(1), "23");
    QTest::keyClick(Combo(1), Qt::Key_End);
    QTest::keyClick(Combo(1), Qt::Key_Backspace);
    EXPECT_EQ(Text(1), "2");
    EXPECT_EQ(form->Rows()[0].Combo_L.text, "2");
    EXPECT_EQ(recordingUi.beeps, beeps);
}

TEST_F(TemplateFormWindowTest, ClosingWritesReturnCode0) {
    Show();
    services.calls.clear();
    QSignalSpy closed(window.get(), &TemplateFormWindow::Closed);
    EXPECT_TRUE(window->close());
    EXPECT_EQ(ReturnCode(), 0);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(services.calls.front(), "ShowHostDialog P1");
}

TEST_F(TemplateFormWindowTest, TheExitMenuClosesLikeTheCloseBox) {
    Show();
    QSignalSpy closed(window.get(), &TemplateFormWindow::Closed);
    window->MenuAction(MenuId::MNU_Exit)->trigger();
    EXPECT_EQ(ReturnCode(), 0);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(closed.count(), 1);
}

TEST_F(TemplateFormWindowTest, TheToolsMenuFollowsTheFocusedRowsUnit) {
    Show();
    auto* tools = window->findChild<QMenu*>("MNU_Tools");
    ASSERT_NE(tools, nullptr);
    QAction* measure = window->MenuAction(MenuId::MNU_Odmer);
    const auto open = [&] {
        tools->popup(window->mapToGlobal(QPoint(0, 0)));
        tools->hide();
    };
    Combo(2)->setFocus(Qt::MouseFocusReason);
    open();
    EXPECT_TRUE(measure->isEnabled());
    Combo(4)->setFocus(Qt::MouseFocusReason);
    open();
    EXPECT_FALSE(measure->isEnabled());

    window->MenuAction(MenuId::MNU_Help)->trigger();
    EXPECT_EQ(services.calls.back(), "ShowHelpFile");
}

TEST_F(TemplateFormWindowTest, AClickOnThePictureAsksForThePictureWindow) {
    Show();
    QSignalSpy requested(window.get(), &TemplateFormWindow::PictureRequested);
    QTest::mouseClick(window->Slide1(), Qt::LeftButton);
    EXPECT_EQ(requested.count(), 1);
}

} // namespace
} // namespace partcalc
