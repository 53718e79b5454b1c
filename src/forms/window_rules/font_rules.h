#pragma once

#include "forms/window_rules/placement_rules.h"

#include <optional>
#include <string>
#include <string_view>

namespace partcalc {

// The design size the layout was drawn for, in points. A configured size of 8
// with another face thus shrinks the layout slightly.
inline constexpr double kDesignFontSize = 8.25;

// calc.ini [Font], held as texts for the run.
struct FontSettings {
    std::string FontName = "MS Sans Serif";
    std::string FontSize = "8";
    std::string FontBold = "False";
    std::string FontItalic = "False";
};

// A size above 12 becomes "12", below 6 (or without a number) "6".
std::string ClampFontSize(std::string size);

// Nothing configured: exactly the defaults, letter case included.
bool IsDefaultFont(const FontSettings& font);

// The font size over the design size, times the Resizing value (decimal comma
// or point). A Resizing that is not a positive number is ignored (taken as 1),
// so a typing error cannot shrink every control to nothing.
double ScaleFactor(std::string_view fontSize, std::string resizing);

// ⌊twips × factor + 0.5⌋.
double ScaleTwips(double twips, double factor);
// A control's place scaled by the factor; the height stays when keepHeight.
TwipArea ScaleArea(const TwipArea& place, double factor, bool keepHeight);

// How a control takes the texts of the settings: True/False in any letter
// case or a number (non-zero is true); empty for any other text.
std::optional<bool> FlagOfText(std::string_view text);
// A positive point size with a decimal point or comma; empty otherwise.
std::optional<double> PointSizeOfText(std::string_view text);

} // namespace partcalc
