// The small windows and services of the module: the picture view, an entry
// field's list, the wait cursor, the loaded-form registry, the text and help
// viewers.
#include "catalog/form_registry.h"
#include "forms/widgets/entry_combo_box.h"
#include "forms/widgets/help_window.h"
#include "forms/widgets/override_cursor.h"
#include "forms/widgets/picture_view.h"
#include "forms/widgets/text_file_viewer.h"
#include "forms/widgets/top_level_forms.h"
#include "support/temp_dir.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QImage>
#include <QPlainTextEdit>
#include <QTextBrowser>
#include <gtest/gtest.h>

namespace partcalc {
namespace {

using testing::TempDir;
using testing::WriteFile;

constexpr const char* kWideSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 100">)"
                                 R"(<rect width="200" height="100" fill="black"/></svg>)";

class WidgetsTest : public ::testing::Test {
protected:
    TempDir dir;
};

TEST_F(WidgetsTest, PictureViewFitsThePictureWithoutDistortion) {
    WriteFile(dir.path() / "wide.svg", kWideSvg);
    QImage tall(50, 100, QImage::Format_RGB32);
    tall.fill(Qt::red);
    ASSERT_TRUE(tall.save(QString::fromStdString(dir / "tall.png")));

    PictureView view;
    view.resize(312, 312);
    struct Case {
        std::string file;
        double aspect; // width to height
    };
    for (const Case& c : {Case{dir / "wide.svg", 2.0}, Case{dir / "tall.png", 0.5}}) {
        SCOPED_TRACE(c.file);
        view.SetPicture(c.file);
        ASSERT_TRUE(view.HasPicture());
        const QRectF drawn = view.PictureRect();
        EXPECT_NEAR(drawn.width() / drawn.height(), c.aspect, 0.01);
        EXPECT_TRUE(QRectF(view.contentsRect()).contains(drawn));
        // It fills the view in its longer direction.
        EXPECT_GT(std::max(drawn.width(), drawn.height()), 280);
    }
}

TEST_F(WidgetsTest, PictureViewFindsANameInAnotherLetterCaseAndShowsNothingForNoPicture) {
    WriteFile(dir.path() / "Pin.SVG", kWideSvg);
    WriteFile(dir.path() / "broken.svg", "<svg");
    PictureView view;
    view.resize(200, 200);
    view.SetPicture(dir / "pin.svg");
    EXPECT_TRUE(view.HasPicture());
    for (const std::string& file : {dir / "missing.svg", dir / "broken.svg", std::string()}) {
        view.SetPicture(file);
        EXPECT_FALSE(view.HasPicture()) << file;
        EXPECT_TRUE(view.PictureRect().isEmpty());
        EXPECT_FALSE(view.grab().isNull()); // paints without a picture
    }
}

TEST_F(WidgetsTest, AListOpensAsWideAsItsLongestItem) {
    QWidget form;
    const auto bare = EntryComboBox::MakeBareCompleter();
    EntryComboBox combo(&form, *bare);
    combo.setGeometry(10, 10, 98, 21);
    const QStringList items = {"Patented spring steel wire EN 10270-1 SH",
                               "Stainless spring steel wire EN 10270-3 1.4310", "Steel"};
    combo.addItems(items);
    form.show();
    combo.showPopup();
    QApplication::processEvents();
    QAbstractItemView* list = combo.view();
    ASSERT_TRUE(list->isVisible());
    for (int i = 0; i < items.size(); ++i) {
        const int needed = list->fontMetrics().horizontalAdvance(items[i]);
        EXPECT_GE(list->visualRect(list->model()->index(i, 0)).width(), needed) << i;
    }
    // A short list opens as wide as the field again.
    combo.hidePopup();
    combo.clear();
    combo.addItems({"8", "10"});
    combo.showPopup();
    QApplication::processEvents();
    EXPECT_GE(list->width(), combo.width() - 2 * list->frameWidth());
    EXPECT_LT(list->width(), list->fontMetrics().horizontalAdvance(items[1]));
    combo.hidePopup();
}

TEST_F(WidgetsTest, OverrideCursorShowsAndRemovesTheHourglass) {
    OverrideCursor screen;
    {
        CWaitCursor wait(screen);
        wait.SetCursor(kHourglass);
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
        EXPECT_EQ(screen.MousePointer(), kHourglass);
        {
            CWaitCursor inner(screen);
            inner.SetCursor(kHourglass);
        }
        // The inner guard put back the hourglass it found.
        ASSERT_NE(QApplication::overrideCursor(), nullptr);
        EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(screen.MousePointer(), 0);
}

TEST_F(WidgetsTest, LoadedFormsAreTheNamedTopLevelWidgets) {
    TopLevelForms forms;
    EXPECT_EQ(FindLoadedForm(forms, "FrmShow"), 0u);
    QWidget picture;
    picture.setObjectName("FrmShow");
    QWidget unnamed;
    EXPECT_NE(FindLoadedForm(forms, "frmshow"), 0u); // loaded, though hidden
    for (const LoadedForm& form : forms.LoadedForms()) {
        EXPECT_FALSE(form.name.empty());
        EXPECT_NE(form.handle, 0u);
    }
}

TEST_F(WidgetsTest, TextViewerShowsTheFileReadOnly) {
    WriteFile(dir.path() / "temp.txt", "Standard = ISO\nd = 12 mm\n");
    TextFileViewer viewer;
    viewer.ShowTextFile(dir.path() / "temp.txt");
    ASSERT_NE(viewer.Window(), nullptr);
    auto* text = viewer.Window()->findChild<QPlainTextEdit*>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->toPlainText(), "Standard = ISO\nd = 12 mm\n");
    EXPECT_TRUE(text->isReadOnly());
    EXPECT_TRUE(viewer.Window()->isVisible());
    EXPECT_EQ(viewer.Window()->windowTitle(), "temp.txt");

    // A second file replaces the first in the same window; a missing one
    // leaves it empty.
    QWidget* window = viewer.Window();
    viewer.ShowTextFile(dir.path() / "missing.txt");
    EXPECT_EQ(viewer.Window(), window);
    EXPECT_TRUE(text->toPlainText().isEmpty());
}

TEST_F(WidgetsTest, HelpWindowShowsTheHelpFileAsHtml) {
    WriteFile(dir.path() / "partcalc.hlp",
              "<html><head><title>Part calculation - help</title></head>"
              "<body><h1>Part calculation</h1><p>Use the <b>tabs</b>.</p></body></html>");
    HelpWindow help;
    help.Show(dir.path() / "partcalc.hlp");
    ASSERT_NE(help.Window(), nullptr);
    auto* browser = help.Window()->findChild<QTextBrowser*>();
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(help.Window()->windowTitle(), "Part calculation - help");
    EXPECT_TRUE(browser->toPlainText().contains("Use the tabs."));
    EXPECT_FALSE(browser->toHtml().contains("<b>")); // read as HTML, not as text

    help.Show(dir.path() / "nothing.hlp");
    EXPECT_TRUE(browser->toPlainText().contains("nothing.hlp"));
}

} // namespace
} // namespace partcalc
