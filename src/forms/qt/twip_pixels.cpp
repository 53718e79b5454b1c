#include "forms/qt/twip_pixels.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace partcalc {

namespace {

constexpr double kTwipsPerInch = 1440.0;

int Scale(int value, double numerator, double denominator) {
    return static_cast<int>(std::lround(value * numerator / denominator));
}

} // namespace

TwipPixels TwipPixels::OfPrimaryScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return {96.0, 96.0};
    }
    return {screen->logicalDotsPerInchX(), screen->logicalDotsPerInchY()};
}

int TwipPixels::XToPixels(int twips) const {
    return Scale(twips, dpiX_, kTwipsPerInch);
}

int TwipPixels::YToPixels(int twips) const {
    return Scale(twips, dpiY_, kTwipsPerInch);
}

int TwipPixels::XToTwips(int pixels) const {
    return Scale(pixels, kTwipsPerInch, dpiX_);
}

int TwipPixels::YToTwips(int pixels) const {
    return Scale(pixels, kTwipsPerInch, dpiY_);
}

// Right and bottom edges are converted on their own, so controls that touch in
// twips touch in pixels.
QRect TwipPixels::ToPixels(const TwipRect& place) const {
    const int left = XToPixels(place.Left);
    const int top = YToPixels(place.Top);
    const int right = XToPixels(place.Left + place.Width);
    const int bottom = YToPixels(place.Top + place.Height);
    return {left, top, right - left, bottom - top};
}

} // namespace partcalc
