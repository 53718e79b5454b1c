#include "services/calc_file_checks.h"

#include "util/ini_document.h"
#include "util/regular_file.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace partcalc {

namespace fs = std::filesystem;

namespace {

// Far beyond any calculation: a larger file is something else, and reading it
// whole would only hold up the window.
constexpr std::size_t kMostCalculationBytes = 4 * 1024 * 1024;

} // namespace

std::optional<CalcFileProblem> SaveTargetProblem(const fs::path& target) {
    struct stat folder {};
    const fs::path parent = target.has_parent_path() ? target.parent_path() : fs::path(".");
    if (::stat(parent.c_str(), &folder) != 0 || !S_ISDIR(folder.st_mode)) {
        return kFolderMissing;
    }
    struct stat existing {};
    if (::stat(target.c_str(), &existing) != 0) {
        return std::nullopt;
    }
    if (!S_ISREG(existing.st_mode)) {
        return kCannotWrite;
    }
    // Root may write anywhere, but a file without any write bit is meant to
    // stay as it is.
    if ((existing.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
        ::access(target.c_str(), W_OK) != 0) {
        return kWriteProtected;
    }
    return std::nullopt;
}

CalcFileProblem WriteProblem(int error) {
    return error == ENOENT ? kFolderMissing : kCannotWrite;
}

std::variant<std::string, CalcFileProblem> ReadCalculationFile(const fs::path& file) {
    auto opened = OpenRegularFile(file, Links::Follow);
    if (!opened) {
        return errno == ENOENT ? kFileMissing : kCannotRead;
    }
    auto content = ReadToEnd(opened->fd.get(), kMostCalculationBytes + 1);
    if (!content) {
        return kCannotRead;
    }
    if (content->size() > kMostCalculationBytes || content->find('\0') != std::string::npos) {
        return kNotCalculationFile;
    }
    const auto marker = IniDocument::Parse(*content).Get("Object", "Object");
    if (!marker || marker->empty()) {
        return kNotCalculationFile;
    }
    return std::move(*content);
}

} // namespace partcalc
