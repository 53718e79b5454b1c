#include "util/user_directories.h"

#include "util/file_paths.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace partcalc {

namespace fs = std::filesystem;

namespace {

// An XDG variable counts only when it holds an absolute path.
std::optional<fs::path> AbsoluteFromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value != '/') {
        return std::nullopt;
    }
    return fs::path(value);
}

fs::path HomeDirectory() {
    const char* home = std::getenv("HOME");
    return home != nullptr && *home != '\0' ? fs::path(home) : fs::path("/");
}

void SetError(std::string* error, std::string text) {
    if (error != nullptr) {
        *error = std::move(text);
    }
}

// A folder we may keep private state in: a real folder, ours, closed to others.
bool IsPrivateFolder(const fs::path& directory, std::string* error) {
    struct stat status {};
    if (::lstat(directory.c_str(), &status) != 0) {
        SetError(error, directory.string() + ": " + std::strerror(errno));
        return false;
    }
    if (!S_ISDIR(status.st_mode)) {
        SetError(error, directory.string() + ": not a folder");
        return false;
    }
    if (status.st_uid != ::geteuid()) {
        SetError(error, directory.string() + ": owned by another user");
        return false;
    }
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) {
        SetError(error, directory.string() + ": others may write it");
        return false;
    }
    return true;
}

} // namespace

fs::path UserConfigHome() {
    return AbsoluteFromEnvironment("XDG_CONFIG_HOME").value_or(HomeDirectory() / ".config");
}

fs::path UserCacheHome() {
    return AbsoluteFromEnvironment("XDG_CACHE_HOME").value_or(HomeDirectory() / ".cache");
}

fs::path SiteConfigDirectory() {
    return AbsoluteFromEnvironment("PARTCALC_SITE_CONFIG").value_or(fs::path("/etc/partcalc"));
}

fs::path UserConfigDirectory() {
    return UserConfigHome() / "partcalc";
}

fs::path UserCacheDirectory() {
    return UserCacheHome() / "partcalc";
}

bool EnsurePrivateDirectory(const fs::path& directory, std::string* error) {
    fs::path made;
    for (const fs::path& part : directory) {
        made /= part;
        if (::mkdir(made.c_str(), 0700) != 0 && errno != EEXIST) {
            SetError(error, made.string() + ": " + std::strerror(errno));
            return false;
        }
    }
    return IsPrivateFolder(directory, error);
}

std::optional<fs::path> UserRuntimeDirectory(std::string* error) {
    if (auto runtime = AbsoluteFromEnvironment("XDG_RUNTIME_DIR");
        runtime && IsPrivateFolder(*runtime, nullptr)) {
        const fs::path directory = *runtime / "partcalc";
        if (EnsurePrivateDirectory(directory, error)) {
            return directory;
        }
        return std::nullopt;
    }
    // No runtime directory of our own (a cron job, su without a login): a
    // folder named after the user in the shared temp directory, which nobody
    // else can have made ours.
    const fs::path directory =
        fs::path(SystemTempPath()) / ("partcalc-" + std::to_string(::geteuid()));
    if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) {
        SetError(error, directory.string() + ": " + std::strerror(errno));
        return std::nullopt;
    }
    if (!IsPrivateFolder(directory, error)) {
        return std::nullopt;
    }
    return directory;
}

std::string SessionTempFallback(std::string* error) {
    if (const char* temp = std::getenv("TMPDIR"); temp != nullptr && *temp != '\0') {
        return temp;
    }
    const auto runtime = UserRuntimeDirectory(error);
    return runtime ? runtime->string() : std::string();
}

} // namespace partcalc
