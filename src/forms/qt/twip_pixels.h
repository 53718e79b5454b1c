#pragma once

#include "forms/model/form_controls.h"

#include <QRect>

namespace partcalc {

// Converts the model's twips (1440 to the inch) into pixels of a screen and
// back, with the screen's logical DPI.
class TwipPixels {
public:
    TwipPixels(double dpiX, double dpiY) : dpiX_(dpiX), dpiY_(dpiY) {}
    // The primary screen's logical DPI, 96 without a screen.
    static TwipPixels OfPrimaryScreen();

    int XToPixels(int twips) const;
    int YToPixels(int twips) const;
    int XToTwips(int pixels) const;
    int YToTwips(int pixels) const;
    QRect ToPixels(const TwipRect& place) const;

    double DpiX() const { return dpiX_; }
    double DpiY() const { return dpiY_; }

private:
    double dpiX_;
    double dpiY_;
};

} // namespace partcalc
