/*
 * Walks a form's widget tree to list the controls that font and geometry changes apply to, and
 * tells whether a widget's place is managed by its parent. Only direct children are taken at each
 * level. Windows and menus are dropped, and the walk descends only into container types. The list
 * is in depth-first order, with each parent before its own children.
 */
#include "forms/window_qt/form_controls_walk.h"

#include <QFrame>
#include <QGroupBox>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStackedWidget>
#include <QTabWidget>
#include <QWidget>

namespace partcalc {
namespace {

bool IsContainer(const QWidget& widget) {
    // Plain QWidget and QFrame count only by their exact type, so a subclass of either, such as
    // QLabel, is never entered.
    const QMetaObject* type = widget.metaObject();
    return qobject_cast<const QGroupBox*>(&widget) != nullptr ||
           qobject_cast<const QTabWidget*>(&widget) != nullptr ||
           qobject_cast<const QStackedWidget*>(&widget) != nullptr ||
           qobject_cast<const QSplitter*>(&widget) != nullptr ||
           type == &QWidget::staticMetaObject || type == &QFrame::staticMetaObject;
}

bool IsControl(const QWidget& widget) {
    return !widget.isWindow() && qobject_cast<const QMenuBar*>(&widget) == nullptr &&
           qobject_cast<const QMenu*>(&widget) == nullptr;
}

void CollectControls(QWidget& container, std::vector<QWidget*>& controls) {
    for (QWidget* child : container.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!IsControl(*child)) {
            continue;
        }
        controls.push_back(child);
        if (IsContainer(*child)) {
            CollectControls(*child, controls);
        }
    }
}

bool LayoutHolds(QLayout& layout, const QWidget& widget) {
    for (int i = 0; i < layout.count(); ++i) {
        QLayoutItem* item = layout.itemAt(i);
        if (item == nullptr) {
            continue;
        }
        if (item->widget() == &widget) {
            return true;
        }
        // Nested layouts are searched recursively, so a widget inside a sub-layout of the parent's
        // layout also counts as placed.
        if (QLayout* inner = item->layout(); inner != nullptr && LayoutHolds(*inner, widget)) {
            return true;
        }
    }
    return false;
}

} // namespace

std::vector<QWidget*> FormControls(QWidget& form) {
    std::vector<QWidget*> controls;
    CollectControls(form, controls);
    return controls;
}

bool IsPlacedByContainer(const QWidget& widget) {
    const QWidget* parent = widget.parentWidget();
    if (parent == nullptr) {
        return false;
    }
    // Children of tab, stacked and splitter widgets are placed by them whether or not a layout
    // holds them.
    if (qobject_cast<const QTabWidget*>(parent) != nullptr ||
        qobject_cast<const QStackedWidget*>(parent) != nullptr ||
        qobject_cast<const QSplitter*>(parent) != nullptr) {
        return true;
    }
    return parent->layout() != nullptr && LayoutHolds(*parent->layout(), widget);
}

} // namespace partcalc
