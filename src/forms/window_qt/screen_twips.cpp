/*
 * Converts between Qt screens and twip coordinates: it builds a twip scale from a screen's logical
 * DPI, and expresses screen geometries in twips under a given scale. A widget not yet on a screen
 * falls back to the primary screen.
 */
#include "forms/window_qt/screen_twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace partcalc {
namespace {

const QScreen* ScreenOf(const QWidget& widget) {
    if (const QScreen* screen = widget.screen()) {
        return screen;
    }
    return QGuiApplication::primaryScreen();
}

TwipScale ScaleOfScreen(const QScreen* screen) {
    // A missing screen, or a non-positive DPI on either axis, gives a default-constructed scale
    // instead of one built from that DPI.
    if (screen == nullptr || screen->logicalDotsPerInchX() <= 0 ||
        screen->logicalDotsPerInchY() <= 0) {
        return {};
    }
    return {screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY()};
}

} // namespace

TwipScale ScaleOf(const QWidget& widget) {
    return ScaleOfScreen(ScreenOf(widget));
}

TwipScale PrimaryScreenScale() {
    return ScaleOfScreen(QGuiApplication::primaryScreen());
}

TwipArea ScreenArea(const QScreen& screen, const TwipScale& scale) {
    // This is the whole geometry, panels included, not the available geometry.
    const QRect area = screen.geometry();
    return {scale.XToTwips(area.left()), scale.YToTwips(area.top()), scale.XToTwips(area.width()),
            scale.YToTwips(area.height())};
}

std::vector<TwipArea> ScreenAreas(const TwipScale& scale) {
    std::vector<TwipArea> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        areas.push_back(ScreenArea(*screen, scale));
    }
    return areas;
}

TwipArea ScreenAreaOf(const QWidget& widget, const TwipScale& scale) {
    const QScreen* screen = ScreenOf(widget);
    return screen != nullptr ? ScreenArea(*screen, scale) : TwipArea{};
}

} // namespace partcalc
