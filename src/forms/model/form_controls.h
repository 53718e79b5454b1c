#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace partcalc {

// A control's place in its container, in twips.
struct TwipRect {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    bool operator==(const TwipRect&) const = default;
};

enum class ControlKind {
    TemplateForm,
    TabStrip1,
    Frame1,
    Label1,
    Combo_L,
    LblUnit,
    CommandExtender,
    Slide1,
    Command1,
    Command2,
};

// A control of the form; `element` numbers the elements of the control arrays
// (Label1, Combo_L, LblUnit, CommandExtender) from 1 and is 0 for the others.
struct ControlId {
    ControlKind kind = ControlKind::TemplateForm;
    std::int16_t element = 0;
    bool operator==(const ControlId&) const = default;
};

// Labels, buttons, the frame, the picture, the tab strip and the window itself.
struct Control {
    TwipRect place;
    bool visible = true;
    std::string caption;
    std::string tooltip;
    std::string tag;
};

// An editable combo box of a parameter row.
struct EntryField {
    TwipRect place;
    bool visible = true;
    std::string tooltip;
    std::string text;
    std::vector<std::string> list;
    // The entry must be one of the list's items (the parameter's VType is "L").
    bool strictList = false;
    int tabIndex = 0;
    // Caret (start of the selection) and selection length, in characters.
    int caret = 0;
    int selectionLength = 0;
};

// Element k of Label1, Combo_L and LblUnit: the row of the parameter whose
// index is k.
struct ParameterRow {
    Control Label1;
    EntryField Combo_L;
    Control LblUnit;
};

// A tab of TabStrip1. Tab k shows sheet k of the catalogue.
struct SheetTab {
    std::string key;
    std::string caption; // empty when the tab shows its image
    std::string tooltip;
    std::string image; // the tab image's file; empty when none loaded
};

// What the tab strip leaves for its pages once its tabs are laid out.
struct ClientArea {
    int Top = 0;
    int Height = 0;
};

// Design places of the form's fixed controls (left, top, width, height).
namespace design {
inline constexpr TwipRect kTemplateForm{165, 735, 10035, 4860};
inline constexpr TwipRect kTabStrip1{120, 60, 9795, 4095};
inline constexpr TwipRect kFrame1{180, 540, 5535, 3495};
inline constexpr TwipRect kLabel1{195, 240, 630, 195};
inline constexpr TwipRect kCombo_L{840, 240, 1470, 315};
inline constexpr TwipRect kLblUnit{2340, 240, 465, 195};
inline constexpr TwipRect kCommandExtender{180, 3120, 1275, 315};
inline constexpr TwipRect kSlide1{5760, 600, 4095, 2835};
inline constexpr TwipRect kCommand2{6465, 4320, 1600, 390};
inline constexpr TwipRect kCommand1{8205, 4320, 1600, 390};
} // namespace design

} // namespace partcalc
