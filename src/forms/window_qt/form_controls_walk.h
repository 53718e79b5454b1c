#pragma once

#include <vector>

class QWidget;

namespace partcalc {

// The controls of a form: its child widgets and, inside containers (group
// boxes, tab and stacked widgets, plain widgets and frames), theirs. Menus,
// windows of their own and the inner parts of composite controls (the edit
// field of a combo box, the viewport of a list) are not controls.
std::vector<QWidget*> FormControls(QWidget& form);

// True when a layout or the container itself places the widget, so that a
// place set from outside would not last.
bool IsPlacedByContainer(const QWidget& widget);

} // namespace partcalc
