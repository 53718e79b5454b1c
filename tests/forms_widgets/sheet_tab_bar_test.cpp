// The tab strip keeps each tab's size; its layout must stay the layout of an
// ordinary tab bar through every change that moves tabs.
#include "forms/widgets/sheet_tab_bar.h"

#include <QApplication>
#include <QFont>
#include <QPixmap>
#include <QTabBar>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace partcalc {
namespace {

QIcon Square(int side, Qt::GlobalColor color) {
    QPixmap pixmap(side, side);
    pixmap.fill(color);
    return QIcon(pixmap);
}

// Both bars get the same changes; after each, every tab sits at the same place.
TEST(SheetTabBarTest, LaysOutItsTabsAsAnOrdinaryTabBarDoes) {
    SheetTabBar kept;
    QTabBar plain;
    for (QTabBar* bar : {static_cast<QTabBar*>(&kept), &plain}) {
        bar->setExpanding(false);
        bar->setUsesScrollButtons(true);
        bar->resize(900, 40);
        bar->show();
    }
    struct Step {
        std::string what;
        std::function<void(QTabBar&)> change;
    };
    const std::vector<Step> steps = {
        {"append", [](QTabBar& b) { b.addTab("Bolt"); }},
        {"append more",
         [](QTabBar& b) {
             for (int i = 0; i < 30; ++i) {
                 b.addTab(QString("Sheet %1").arg(i));
             }
         }},
        {"insert at the front", [](QTabBar& b) { b.insertTab(0, "A much longer first caption"); }},
        {"insert in the middle", [](QTabBar& b) { b.insertTab(5, "Pin"); }},
        {"longer text", [](QTabBar& b) { b.setTabText(3, "Compression spring, cold wound"); }},
        {"shorter text", [](QTabBar& b) { b.setTabText(0, "A"); }},
        {"icon", [](QTabBar& b) { b.setTabIcon(2, Square(16, Qt::red)); }},
        {"larger icons", [](QTabBar& b) { b.setIconSize(QSize(32, 32)); }},
        {"other icon", [](QTabBar& b) { b.setTabIcon(2, Square(32, Qt::blue)); }},
        {"select", [](QTabBar& b) { b.setCurrentIndex(7); }},
        {"remove the current", [](QTabBar& b) { b.removeTab(7); }},
        {"remove the first", [](QTabBar& b) { b.removeTab(0); }},
        {"remove the last", [](QTabBar& b) { b.removeTab(b.count() - 1); }},
        {"font",
         [](QTabBar& b) {
             QFont font = b.font();
             font.setPointSizeF(font.pointSizeF() * 1.5);
             b.setFont(font);
         }},
        {"narrow", [](QTabBar& b) { b.resize(300, 40); }},
        {"remove all but one",
         [](QTabBar& b) {
             while (b.count() > 1) {
                 b.removeTab(0);
             }
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(kept);
        step.change(plain);
        ASSERT_EQ(kept.count(), plain.count());
        EXPECT_EQ(kept.sizeHint(), plain.sizeHint());
        EXPECT_EQ(kept.minimumSizeHint(), plain.minimumSizeHint());
        for (int i = 0; i < kept.count(); ++i) {
            EXPECT_EQ(kept.tabRect(i), plain.tabRect(i)) << "tab " << i;
        }
    }
}

} // namespace
} // namespace partcalc
