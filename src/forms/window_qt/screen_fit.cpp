/*
 * Fits top-level windows into the available room of a screen, allowing for the window manager's
 * frame. The screen is looked up at a point first, then the window's own screen is used, then the
 * primary one. With no room at all, sizes are unbounded and the place is returned as asked.
 * FitFrameOnScreen shrinks the inner size first, then lets FitInside choose the frame's top-left.
 */
#include "forms/window_qt/screen_fit.h"

#include "forms/window_rules/placement_rules.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace partcalc {
namespace {

const QScreen* ScreenAt(const QWidget& window, QPoint point) {
    if (const QScreen* screen = QGuiApplication::screenAt(point)) {
        return screen;
    }
    if (const QScreen* screen = window.screen()) {
        return screen;
    }
    return QGuiApplication::primaryScreen();
}

// The frame's extent beyond the inner area; 0 before the window manager framed
// the window.
QSize FrameAllowance(const QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect inner = window.geometry();
    return {std::max(0, frame.width() - inner.width()),
            std::max(0, frame.height() - inner.height())};
}

QRect RoomAt(const QWidget& window, QPoint point) {
    const QScreen* screen = ScreenAt(window, point);
    return screen != nullptr ? screen->availableGeometry() : QRect();
}

} // namespace

QSize LargestInnerSize(const QWidget& window) {
    const QRect room = RoomAt(window, window.frameGeometry().center());
    if (room.isEmpty()) {
        // With no usable screen, QWIDGETSIZE_MAX leaves the window unbounded.
        return {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX};
    }
    return room.size() - FrameAllowance(window);
}

QPoint FitFrameOnScreen(QWidget& window, QPoint frameAt) {
    const QRect room = RoomAt(window, frameAt);
    if (room.isEmpty()) {
        return frameAt;
    }
    const QSize allowance = FrameAllowance(window);
    const QSize largest = room.size() - allowance;
    // Each side stays at least 1 px, so a frame allowance larger than the room cannot push the
    // size to zero or below. For example, with room 1280x1000 and allowance 16x39, a 1400x900
    // window becomes 1264x900.
    const QSize inner = window.size().boundedTo(largest.expandedTo({1, 1}));
    if (inner != window.size()) {
        window.resize(inner);
    }
    const TwipArea fitted =
        FitInside({static_cast<double>(frameAt.x()), static_cast<double>(frameAt.y()),
                   static_cast<double>(window.width() + allowance.width()),
                   static_cast<double>(window.height() + allowance.height())},
                  {static_cast<double>(room.x()), static_cast<double>(room.y()),
                   static_cast<double>(room.width()), static_cast<double>(room.height())});
    // The fitted coordinates are truncated toward zero.
    return {static_cast<int>(fitted.Left), static_cast<int>(fitted.Top)};
}

void KeepOnScreen(QWidget& window) {
    const QPoint at = FitFrameOnScreen(window, window.frameGeometry().topLeft());
    // For a top-level window, pos() is the frame's top-left, so the window moves only when the
    // fitted place differs.
    if (at != window.pos()) {
        window.move(at);
    }
}

} // namespace partcalc
