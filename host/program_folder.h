#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace partcalc::host {

// The module finds its sheet list, messages, help and font settings only
// beside its executable. To run it on an installation of one's own, the module
// and its two libraries are copied with that installation's program files into
// a folder of their own, private to the user, and started from there.
class StagedProgram {
public:
    // Copies `module`, the host libraries beside it, and the program files
    // from `ownFiles` (each one it lacks from beside the module). Throws
    // std::runtime_error naming what could not be done.
    StagedProgram(const std::filesystem::path& module, const std::filesystem::path& ownFiles);
    StagedProgram(const StagedProgram&) = delete;
    StagedProgram& operator=(const StagedProgram&) = delete;
    ~StagedProgram();

    const std::filesystem::path& Module() const { return module_; }
    // Where each program file came from, one line each.
    const std::vector<std::string>& Sources() const { return sources_; }

private:
    std::filesystem::path folder_;
    std::filesystem::path module_;
    std::vector<std::string> sources_;
};

} // namespace partcalc::host
