#pragma once

#include "support/temp_dir.h"

#include <QSettings>
#include <QString>
#include <filesystem>

namespace partcalc::testing {

// The user's settings (QSettings and XDG_CONFIG_HOME) in a directory of the
// test's own, so that no test reads or leaves a real user's window places.
class PrivateSettings {
public:
    PrivateSettings() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QString::fromStdString(dir_.path().string()));
    }
    const std::filesystem::path& path() const { return dir_.path(); }

private:
    TempDir dir_;
    ScopedEnv xdg_{"XDG_CONFIG_HOME", dir_.path().string()};
};

} // namespace partcalc::testing
