#pragma once

#include <QSize>
#include <QString>
#include <QTabBar>
#include <vector>

namespace partcalc {

// The tab strip of the main form. A tab bar lays out all its tabs again for
// every tab inserted, asking each tab for its size: with a tab per sheet of
// a large catalogue that is quadratic in the sheets and dominated the
// start-up. The sizes are kept per tab and asked again only when what they
// depend on changed: the tab's text, icon, selection and place at an end of
// the strip, the icon size, the font or the style. Sizes of another tab with
// the same of all these are the same size, so a size found under a shifted
// index is still right.
class SheetTabBar final : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void tabInserted(int index) override;
    void tabRemoved(int index) override;
    void changeEvent(QEvent* event) override;

private:
    struct KeptSize {
        QString text;
        qint64 icon = 0;
        QSize iconSize;
        bool current = false;
        bool first = false;
        bool last = false;
        QSize size; // invalid until asked
    };
    struct KeptSizes {
        KeptSize full;
        KeptSize minimum;
    };
    bool Matches(const KeptSize& kept, int index) const;
    void Keep(KeptSize& kept, int index, QSize size) const;

    mutable std::vector<KeptSizes> kept_;
    // The base minimum asks for the size of the elided text through
    // tabSizeHint; that answer is not kept.
    mutable bool measuringMinimum_ = false;
};

} // namespace partcalc
