#include "forms/widgets/sheet_tab_bar.h"

#include <QEvent>
#include <QIcon>

namespace partcalc {

bool SheetTabBar::Matches(const KeptSize& kept, int index) const {
    // A tab without an icon is measured without the icon size, and asking for
    // the icon size asks the style: a fifth of the layouts at 254 tabs.
    return kept.size.isValid() && kept.text == tabText(index) &&
           kept.icon == tabIcon(index).cacheKey() &&
           (kept.icon == 0 || kept.iconSize == iconSize()) &&
           kept.current == (index == currentIndex()) && kept.first == (index == 0) &&
           kept.last == (index == count() - 1);
}

void SheetTabBar::Keep(KeptSize& kept, int index, QSize size) const {
    kept = {tabText(index), tabIcon(index).cacheKey(), iconSize(), index == currentIndex(),
            index == 0,     index == count() - 1,      size};
}

QSize SheetTabBar::tabSizeHint(int index) const {
    const auto slot = static_cast<std::size_t>(index);
    if (measuringMinimum_ || index < 0 || slot >= kept_.size()) {
        return QTabBar::tabSizeHint(index);
    }
    KeptSize& kept = kept_[slot].full;
    if (!Matches(kept, index)) {
        Keep(kept, index, QTabBar::tabSizeHint(index));
    }
    return kept.size;
}

QSize SheetTabBar::minimumTabSizeHint(int index) const {
    const auto slot = static_cast<std::size_t>(index);
    if (index < 0 || slot >= kept_.size()) {
        return QTabBar::minimumTabSizeHint(index);
    }
    KeptSize& kept = kept_[slot].minimum;
    if (!Matches(kept, index)) {
        measuringMinimum_ = true;
        const QSize size = QTabBar::minimumTabSizeHint(index);
        measuringMinimum_ = false;
        Keep(kept, index, size);
    }
    return kept.size;
}

void SheetTabBar::tabInserted(int index) {
    const auto slot = static_cast<std::size_t>(index);
    kept_.insert(kept_.begin() + static_cast<std::ptrdiff_t>(std::min(slot, kept_.size())),
                 KeptSizes{});
    QTabBar::tabInserted(index);
}

void SheetTabBar::tabRemoved(int index) {
    const auto slot = static_cast<std::size_t>(index);
    if (slot < kept_.size()) {
        kept_.erase(kept_.begin() + static_cast<std::ptrdiff_t>(slot));
    }
    QTabBar::tabRemoved(index);
}

void SheetTabBar::changeEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
        kept_.assign(kept_.size(), KeptSizes{});
        break;
    default:
        break;
    }
    QTabBar::changeEvent(event);
}

} // namespace partcalc
