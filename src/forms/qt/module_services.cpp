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

void ModuleServices::FollowPicture(const std::string& picture, const std::string& caption) {
    windows_.FollowPicture(picture, caption);
}

void ModuleServices::ClosePictureWindow() {
    windows_.ClosePictureWindow();
}

void ModuleServices::ApplyFontSettings() {
    windows_.ApplyFontSettings();
}

void ModuleServices::RestorePlacement() {
    windows_.RestorePlacement();
}

void ModuleServices::SavePlacement() {
    windows_.SavePlacement();
}

void ModuleServices::ReleaseWindowManager() {
    windows_.ReleaseWindowManager();
}

std::filesystem::path ProgramHelpFile() {
    return ResolveCaseInsensitive(ProgramDirectory() / (ProgramName() + ".hlp"));
}

} // namespace partcalc
