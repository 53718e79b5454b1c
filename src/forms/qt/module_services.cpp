#include "forms/qt/module_services.h"

#include "session/startup_steps.h"
#include "util/file_paths.h"

#include <QCoreApplication>

namespace partcalc {

void ModuleServices::ShowHelpFile() {
    help_.Show(helpFile_);
}

void ModuleServices::ProcessPendingEvents() {
    QCoreApplication::processEvents();
}

void ModuleServices::EndAtOnce(int exitCode) {
    EndProcessAtOnce(exitCode);
}

std::filesystem::path ProgramHelpFile() {
    return ResolveCaseInsensitive(ProgramDirectory() / (ProgramName() + ".hlp"));
}

} // namespace partcalc
