#pragma once

#include "forms/window_rules/placement_rules.h"
#include "forms/window_rules/twips.h"

#include <vector>

class QScreen;
class QWidget;

namespace partcalc {

// The twip scale of the screen the widget stands on (the primary screen for a
// widget not shown yet; 96 DPI when there is no screen at all).
TwipScale ScaleOf(const QWidget& widget);
// The primary screen's twip scale; 96 DPI when there is no screen.
TwipScale PrimaryScreenScale();

// The screen's whole area in twips.
TwipArea ScreenArea(const QScreen& screen, const TwipScale& scale);
// The screen the widget stands on, and every screen of the desktop, in twips.
std::vector<TwipArea> ScreenAreas(const TwipScale& scale);
TwipArea ScreenAreaOf(const QWidget& widget, const TwipScale& scale);

} // namespace partcalc
