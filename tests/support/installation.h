#pragma once

#include "support/host_ini.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <string>

namespace partcalc::testing {

// A small installation on disk: a profile whose Tessaron.INI points at a data
// directory with CBF and PROOF folders, and a sheet list.
class Installation {
public:
    Installation() {
        std::filesystem::create_directories(dir_.path() / "profile");
        std::filesystem::create_directories(Data() / "CBF");
        std::filesystem::create_directories(Data() / "PROOF");
        WriteHostIni(Profile(), Data());
    }

    std::filesystem::path Profile() const { return dir_.path() / "profile"; }
    std::filesystem::path Data() const { return dir_.path() / "data"; }
    std::filesystem::path SheetList() const { return dir_.path() / "partcalc.ini"; }

    void AddDataFile(const std::string& name, const std::string& text) const {
        WriteFile(Data() / "CBF" / name, text);
    }
    void AddProofFile(const std::string& name, const std::string& text) const {
        WriteFile(Data() / "PROOF" / name, text);
    }
    void SetSheetList(const std::string& text) const { WriteFile(SheetList(), text); }
    // The host's ini file names `temp` as the temp directory too.
    void UseTemp(const std::filesystem::path& temp) const { WriteHostIni(Profile(), Data(), temp); }

private:
    TempDir dir_;
    ScopedEnv home_{"TESSARON_HOME", Profile().string()};
};

} // namespace partcalc::testing
