#pragma once

#include <span>
#include <string_view>

namespace partcalc {

// A rectangle in twips (a stored window place or a screen); the rules that
// only compare edges take any one unit.
struct TwipArea {
    double Left = 0;
    double Top = 0;
    double Width = 0;
    double Height = 0;
};

struct TwipPoint {
    double Left = 0;
    double Top = 0;
};

// The window state as the settings store it.
enum class WindowStateCode { Normal = 0, Minimized = 1, Maximized = 2 };

// True when a stored place cannot be seen on this screen: its top above the
// screen or below its lower edge, its right edge left of the screen, or its
// left beyond the screen's right edge. A place hanging partly off the left
// edge still counts as on the screen.
bool IsOffScreen(const TwipArea& place, const TwipArea& screen);
// True when the place is off every one of the screens (and when there is none).
bool IsOffEveryScreen(const TwipArea& place, std::span<const TwipArea> screens);

// Where a window of the given outer size stands centred on the screen, in
// whole twips with any remainder dropped. A window larger than the screen is
// kept at the screen's left or top edge so that its title bar stays reachable.
TwipPoint CenteredOrigin(const TwipArea& screen, double outerWidth, double outerHeight);

// The place moved, and shrunk where it is larger than the screen, so that all
// four edges lie on the screen. A window placed so can be reached, moved and
// sized; its contents scroll when it had to shrink.
TwipArea FitInside(const TwipArea& place, const TwipArea& screen);

// A setting that reads as true: a non-zero number or the word true.
bool ReadsAsTrue(std::string_view text);

} // namespace partcalc
