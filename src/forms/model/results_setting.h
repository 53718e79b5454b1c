#pragma once

#include "forms/model/form_controls.h"
#include "util/settings_layers.h"

#include <filesystem>
#include <string_view>

namespace partcalc {

// calc.ini (the program folder's, the site's, the user's): [Results] Pane=0
// hides the results pane; any other value, or none, shows it.
inline constexpr std::string_view kResultsSection = "Results";
inline constexpr std::string_view kResultsPaneKey = "Pane";

bool ResultsPaneShown(const LayeredIni& calcIni);

// The pane stands right of the tab strip, with the strip's margin between
// them, from the strip's top down to the buttons' bottom.
inline constexpr int kResultsPaneWidth = 5400;
TwipRect ResultsPanePlace(const TwipRect& tabStrip, const TwipRect& confirmButton);

} // namespace partcalc
