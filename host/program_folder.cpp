#include "program_folder.h"

#include "util/file_paths.h"
#include "util/regular_file.h"

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>

namespace partcalc::host {

namespace fs = std::filesystem;

namespace {

constexpr std::array kLibraries = {"libvokcomm.so", "libvokcbf.so"};

// A folder only this user can enter, under the user's runtime directory when
// there is one, else the system's temp directory.
fs::path MakePrivateFolder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::error_code error;
    const fs::path parent =
        runtime != nullptr && *runtime != '\0' && fs::is_directory(runtime, error)
            ? fs::path(runtime)
            : fs::path(SystemTempPath());
    std::string pattern = (parent / "partcalc-program-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a program folder in " + parent.string() + ": " +
                                 std::strerror(errno));
    }
    return pattern;
}

// The copy is a new file in the private folder; the source must be a regular
// file, so a FIFO in its place fails instead of blocking the host.
void CopyInto(const fs::path& source, const fs::path& target, mode_t mode) {
    const auto content = ReadRegularFile(source, Links::Follow);
    if (!content) {
        throw std::runtime_error("cannot read " + source.string());
    }
    FileDescriptor fd(
        ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
    if (!fd || !WriteAll(fd.get(), *content)) {
        throw std::runtime_error("cannot write " + target.string() + ": " + std::strerror(errno));
    }
}

} // namespace

StagedProgram::StagedProgram(const fs::path& module, const fs::path& ownFiles) {
    std::error_code error;
    if (!fs::is_directory(ownFiles, error)) {
        throw std::runtime_error("no program folder " + ownFiles.string());
    }
    // The module names and finds its files by the path a link leads to.
    const fs::path real = fs::weakly_canonical(module, error);
    if (error) {
        throw std::runtime_error("no module " + module.string());
    }
    folder_ = MakePrivateFolder();
    try {
        module_ = folder_ / real.filename();
        CopyInto(real, module_, 0700);
        const fs::path moduleFolder = real.parent_path();
        for (const char* library : kLibraries) {
            if (fs::exists(moduleFolder / library, error)) {
                CopyInto(moduleFolder / library, folder_ / library, 0700);
            }
        }
        // The names the module looks for: its own name with .ini, .msg, .hlp,
        // and calc.ini; matched ignoring case, as the module matches them.
        const std::string name = real.stem().string();
        for (const std::string& file :
             {name + ".ini", name + ".msg", name + ".hlp", std::string("calc.ini")}) {
            fs::path source = ResolveCaseInsensitive(ownFiles / file);
            if (!fs::exists(source, error)) {
                source = ResolveCaseInsensitive(moduleFolder / file);
                if (!fs::exists(source, error)) {
                    sources_.push_back(file + ": none");
                    continue;
                }
            }
            CopyInto(source, folder_ / file, 0600);
            sources_.push_back(file + ": " + source.string());
        }
    } catch (...) {
        fs::remove_all(folder_, error);
        throw;
    }
}

StagedProgram::~StagedProgram() {
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

} // namespace partcalc::host
