#pragma once

#include "forms/model/form_controls.h"

#include <filesystem>
#include <string_view>

namespace partcalc {

// calc.ini beside the program: [Results] Pane=0 hides the results pane; any
// other value, or none, shows it.
inline constexpr std::string_view kResultsSection = "Results";
inline constexpr std::string_view kResultsPaneKey = "Pane";

bool ResultsPaneShown(const std::filesystem::path& calcIni);

// The pane stands right of the tab strip, with the strip's margin between
// them, from the strip's top down to the buttons' bottom.
inline constexpr int kResultsPaneWidth = 5400;
TwipRect ResultsPanePlace(const TwipRect& tabStrip, const TwipRect& confirmButton);

} // namespace partcalc
