#pragma once

#include <QPoint>
#include <QSize>

class QWidget;

namespace partcalc {

// The largest inner size a top-level window may take on the screen it stands
// on: the screen's room for windows less the window's frame.
QSize LargestInnerSize(const QWidget& window);

// Shrinks the window where it is larger than the room of the screen at
// `frameAt` and returns where its frame's top-left goes so that all four edges
// of the frame lie in that room.
QPoint FitFrameOnScreen(QWidget& window, QPoint frameAt);

// Moves and shrinks a window so that its whole frame lies on its screen.
void KeepOnScreen(QWidget& window);

} // namespace partcalc
