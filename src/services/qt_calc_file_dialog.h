#pragma once

#include "services/calc_file_dialog.h"

namespace partcalc {

// The calculation files' dialog over the active window: the desktop's file
// dialog where there is one.
class QtCalcFileDialog final : public CalcFileDialog {
public:
    std::optional<CalcFileChoice> Show(const CalcFileDialogSettings& settings) override;
};

} // namespace partcalc
