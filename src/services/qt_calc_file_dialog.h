#pragma once

#include "services/calc_file_dialog.h"

namespace partcalc {

// The calculation files' dialog as a Qt file dialog over the active window.
class QtCalcFileDialog final : public CalcFileDialog {
public:
    std::optional<CalcFileChoice> Show(const CalcFileDialogSettings& settings) override;
};

} // namespace partcalc
