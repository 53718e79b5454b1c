#pragma once

#include "forms/model/form_services.h"

#include <string>

namespace partcalc {

// The host and CAD services, the picture window and the window services that
// are not built yet. Each one is a quiet no-op that leaves a line in the trace,
// so the form runs its whole life without them.
class PendingServices : public FormServices {
public:
    void OpenCalculationFile() override;
    void SaveCalculationFile(const std::string& identifier) override;
    void CopyCalculation(const std::string& identifier, const std::string& caption) override;
    void PasteCalculation(const std::string& identifier, const std::string& caption) override;
    void MeasureIntoControl(std::int16_t element) override;
    void ShowHostDialog(const std::string& protocol) override;
};

} // namespace partcalc
