/*
 * Reads the [Font] keys of layered calc.ini settings and applies them to the controls of the given
 * forms. ApplyFontSettings reads the keys and derives a scale factor from the size and the
 * Resizing key. With the default font it only swaps in the icon-title face; otherwise it gives
 * each control the configured font and rescales its geometry through twips measured on the
 * control's screen. System face names come from an injectable function, GetSystemFontName by
 * default, which maps the stock numbers onto Qt's system font roles.
 */
#include "forms/window_qt/font_setting.h"

#include "forms/window_qt/form_controls_walk.h"
#include "forms/window_qt/screen_twips.h"
#include "util/file_paths.h"
#include "util/ini_file.h"
#include "util/text_utils.h"
#include "util/trace.h"

#include <QComboBox>
#include <QFont>
#include <QFontDatabase>
#include <QWidget>
#include <exception>
#include <optional>
#include <utility>

namespace partcalc {
namespace {

QFont SystemFont(int selector, bool& known) {
    // known starts true, so each matching case only has to return; only the default case clears
    // it.
    known = true;
    switch (selector) {
    case -1:
        return QFontDatabase::systemFont(QFontDatabase::TitleFont);
    case 10: // OEM fixed
    case 11: // ANSI fixed
    case 16: // system fixed
        return QFontDatabase::systemFont(QFontDatabase::FixedFont);
    case 12: // ANSI variable
    case 13: // system
    case 14: // device default
    case 17: // default GUI
        return QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    default:
        known = false;
        return {};
    }
}

QString ToQString(const std::string& text) {
    return QString::fromStdString(text);
}

// A scaled coordinate that no widget can take leaves the old one.
int PixelsOr(std::optional<int> pixels, int old) {
    return pixels ? *pixels : old;
}

} // namespace

std::string GetSystemFontName(int selector) {
    bool known = false;
    const QFont font = SystemFont(selector, known);
    if (!known) {
        return {};
    }
    std::string name = font.family().toStdString();
    // The family name is cut at its first NUL character, if it has one, so only the part before it
    // is returned.
    if (const auto nul = name.find('\0'); nul != std::string::npos) {
        name.resize(nul);
    }
    return name;
}

FontSetting::FontSetting(LayeredIni calcIni, SystemFontName systemFontName)
    : calcIni_(std::move(calcIni)), systemFontName_(std::move(systemFontName)) {}

LayeredIni FontSetting::DefaultCalcIni() {
    return CalcIniLayers(ProgramDirectory());
}

std::string FontSetting::ReadFontKey(std::string_view key, std::string_view defaultValue) const {
    return calcIni_.Read("Font", key, defaultValue);
}

void FontSetting::ReadFontSettings() {
    const FontSettings defaults;
    font_.FontName = ReadFontKey("Name", defaults.FontName);
    // The size is clamped as it is read, so both the stored FontSize and the factor derived from
    // it on the next step use the clamped text.
    font_.FontSize = ClampFontSize(ReadFontKey("Size", defaults.FontSize));
    font_.FontBold = ReadFontKey("Bold", defaults.FontBold);
    font_.FontItalic = ReadFontKey("Italic", defaults.FontItalic);
}

bool FontSetting::IsDefaultFont() const {
    return partcalc::IsDefaultFont(font_);
}

std::optional<double> FontSetting::ApplyFontSettings(std::span<QWidget* const> forms) {
    try {
        ReadFontSettings();
        const double factor = ScaleFactor(font_.FontSize, ReadFontKey("Resizing", "1"));
        // With the default font, every control keeps its design size and place, and nullopt is
        // returned even when the face was swapped.
        if (IsDefaultFont()) {
            // The face is replaced only when the icon-title face, compared in upper case, is not
            // MS Sans Serif.
            if (UpperCase(systemFontName_(-1)) != "MS SANS SERIF") {
                SetAllFormsFontName(-1, forms);
            }
            return std::nullopt;
        }
        for (QWidget* form : forms) {
            if (form == nullptr) {
                continue;
            }
            for (QWidget* control : FormControls(*form)) {
                ScaleControl(*control, factor);
            }
        }
        return factor;
    } catch (const std::exception& error) {
        TraceStep(std::string("ApplyFontSettings: ") + error.what());
    }
    return std::nullopt;
}

void FontSetting::SetAllFormsFontName(int selector, std::span<QWidget* const> forms) const {
    const std::string name = systemFontName_(selector);
    if (name.empty()) {
        TraceStep("SetAllFormsFontName: no system font name");
        return;
    }
    for (QWidget* form : forms) {
        if (form == nullptr) {
            continue;
        }
        for (QWidget* control : FormControls(*form)) {
            QFont font = control->font();
            font.setFamily(ToQString(name));
            control->setFont(font);
        }
    }
}

void FontSetting::ScaleControl(QWidget& control, double factor) const {
    QFont font = control.font();
    font.setFamily(ToQString(font_.FontName));
    // Size, bold and italic are each set only when their text parses; the face name is always set.
    if (const auto size = PointSizeOfText(font_.FontSize)) {
        font.setPointSizeF(*size);
    }
    if (const auto bold = FlagOfText(font_.FontBold)) {
        font.setBold(*bold);
    }
    if (const auto italic = FlagOfText(font_.FontItalic)) {
        font.setItalic(*italic);
    }
    control.setFont(font);

    // A control placed by a layout or a container keeps its new font but gets no new geometry,
    // since its container would undo it.
    if (IsPlacedByContainer(control)) {
        return;
    }
    const TwipScale scale = ScaleOf(control);
    const QRect place = control.geometry();
    const bool keepHeight = qobject_cast<const QComboBox*>(&control) != nullptr;
    // The place is converted to twips with the DPI of the control's own screen, scaled there, and
    // converted back, so the factor applies the same way on screens of different DPI.
    const TwipArea scaled =
        ScaleArea({scale.XToTwips(place.x()), scale.YToTwips(place.y()),
                   scale.XToTwips(place.width()), scale.YToTwips(place.height())},
                  factor, keepHeight);
    // Each coordinate falls back on its own: if only the scaled left has no pixel value, the
    // control keeps its old x while y, width and height still change.
    control.setGeometry(PixelsOr(scale.XToPixels(scaled.Left), place.x()),
                        PixelsOr(scale.YToPixels(scaled.Top), place.y()),
                        PixelsOr(scale.XToPixels(scaled.Width), place.width()),
                        PixelsOr(scale.YToPixels(scaled.Height), place.height()));
}

} // namespace partcalc
