// An installation made of links to another, as a dotfile manager or a site's
// shared catalogue makes one: links for the program folder's sheet list and
// messages, the data files' folder and each proof file.
#pragma once

#include <filesystem>

namespace partcalc::testing {

inline void LinkInstallation(const std::filesystem::path& program,
                             const std::filesystem::path& data,
                             const std::filesystem::path& linkedProgram,
                             const std::filesystem::path& linkedData) {
    namespace fs = std::filesystem;
    fs::create_directories(linkedProgram);
    fs::create_directories(linkedData / "PROOF");
    for (const char* name : {"partcalc.ini", "partcalc.msg"}) {
        fs::create_symlink(program / name, linkedProgram / name);
    }
    fs::create_directory_symlink(data / "CBF", linkedData / "CBF");
    for (const auto& proof : fs::directory_iterator(data / "PROOF")) {
        fs::create_symlink(proof.path(), linkedData / "PROOF" / proof.path().filename());
    }
}

} // namespace partcalc::testing
