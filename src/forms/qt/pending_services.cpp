#include "forms/qt/pending_services.h"

#include "util/trace.h"

namespace partcalc {

namespace {

void NotYet(const std::string& service) {
    TraceStep("Service not available yet: " + service);
}

} // namespace

void PendingServices::OpenCalculationFile() {
    NotYet("OpenCalculationFile");
}

void PendingServices::SaveCalculationFile(const std::string& identifier) {
    NotYet("SaveCalculationFile " + identifier);
}

void PendingServices::CopyCalculation(const std::string& identifier, const std::string& caption) {
    NotYet("CopyCalculation " + identifier + " " + caption);
}

void PendingServices::PasteCalculation(const std::string& identifier, const std::string& caption) {
    NotYet("PasteCalculation " + identifier + " " + caption);
}

void PendingServices::MeasureIntoControl(std::int16_t element) {
    NotYet("MeasureIntoControl " + std::to_string(element));
}

void PendingServices::ShowHostDialog(const std::string& protocol) {
    NotYet("ShowHostDialog " + protocol);
}

} // namespace partcalc
