#pragma once

namespace partcalc::testing {

// A cylindrical pin with a numeric, a strict-list and a unitless row, a
// computed mass, an extender button and a proof: the sheet the form's life
// and its window are tried on.
inline constexpr const char* kPinData = R"(
[part]
caption = Cylindrical pin
picture = pin.svg

[key d]
unit    = mm
default = 6

[key l]
unit    = mm
default = 30

[key mat]
unit    = ND
format  = s
type    = L
list    = Steel; Copper
default = Steel

[key n]
unit    = ND
default = 2

[calc m]
unit    = g
formula = d * l
)";

// d must be positive (message 45); the button sets l to 25 (caption 300).
inline constexpr const char* kPinProof = "[PROOF]\n1=#proof#1 $d\n[Message]\n1=45\n"
                                         "[Extender]\n1=300;equal 25 l\n";

// The message file the pin's form is shown with: its caption, the buttons,
// the menus, the proof's message and the extender's caption.
inline constexpr const char* kPinMessages =
    "0:Pin calculation\n1:Check\n3:OK\n17:No sheets\n18:Parameters\n"
    "22:&File\n23:&Open\n24:&Save\n25:E&xit\n26:&Transfer\n27:&Copy\n28:&Paste\n"
    "29:&Tools\n30:&Measure\n31:&Protocol\n32:&Help\n34:Yes\n35:No\n"
    "45:d must be positive\n300:l = 25\n";

} // namespace partcalc::testing
