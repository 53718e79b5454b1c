#pragma once

#include "forms/window_rules/font_rules.h"
#include "util/settings_layers.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

class QWidget;

namespace partcalc {

// The face name of a system font: -1 for the icon-title font (the platform's
// title font), else the number of a stock font (12, the variable-pitch font,
// when omitted). Empty for a number that names no font.
std::string GetSystemFontName(int selector = 12);

// The font and layout scale that calc.ini [Font] configures for the forms.
// Without configuration the controls take the face of the icon-title font and
// keep everything else as designed.
class FontSetting {
public:
    using SystemFontName = std::function<std::string(int selector)>;

    explicit FontSetting(
        LayeredIni calcIni,
        SystemFontName systemFontName = [](int selector) { return GetSystemFontName(selector); });

    // calc.ini beside the executable, with the site's and the user's on top.
    static LayeredIni DefaultCalcIni();

    // Gives the controls of the forms the configured font and scales them, or
    // gives them the icon-title face when nothing is configured. Only the
    // forms loaded at that moment are passed; windows opened later keep their
    // design font. Reports nothing. Returns the factor the controls were
    // scaled by; empty when they kept their design places.
    std::optional<double> ApplyFontSettings(std::span<QWidget* const> forms);

    void ReadFontSettings();
    std::string ReadFontKey(std::string_view key, std::string_view defaultValue) const;
    bool IsDefaultFont() const;
    // Every control of the forms takes the face of that system font; size,
    // weight, slant and place stay.
    void SetAllFormsFontName(int selector, std::span<QWidget* const> forms) const;
    // Gives the control the configured font and scales its place by the
    // factor; combo boxes keep their height. A step the control cannot take is
    // skipped.
    void ScaleControl(QWidget& control, double factor) const;

    const FontSettings& Font() const { return font_; }

private:
    LayeredIni calcIni_;
    SystemFontName systemFontName_;
    FontSettings font_;
};

} // namespace partcalc
