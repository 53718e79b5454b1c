/*
 * Finds the program's standard directories from the environment and /proc, joins names, and maps
 * configured names onto existing files while ignoring letter case. CaseInsensitiveResolver reads
 * each directory once into a lower-case listing, so one resolver can serve many lookups. Each
 * ResolveCaseInsensitive call starts from an empty cache. Ini names go through IniLiteralPath and
 * then, for IniFilePath, through that resolver.
 */
#include "util/file_paths.h"

#include "util/text_utils.h"

#include <cstdlib>
#include <system_error>

namespace partcalc {

namespace fs = std::filesystem;

namespace {
// An unset variable and one set to the empty string both come back empty, so callers fall through
// to their next choice in either case.
std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}
} // namespace

fs::path ProfileDirectory() {
    if (auto home = Environment("TESSARON_HOME"); !home.empty()) {
        return home;
    }
    if (auto config = Environment("XDG_CONFIG_HOME"); !config.empty()) {
        return fs::path(config) / "tessaron";
    }
    // With HOME unset or empty, the result is a relative path, read from the current directory.
    return fs::path(Environment("HOME")) / ".config" / "tessaron";
}

std::string SystemTempPath() {
    if (auto temp = Environment("TMPDIR"); !temp.empty()) {
        return temp;
    }
    return "/tmp";
}

fs::path ProgramDirectory() {
    std::error_code error;
    // /proc/self/exe is the Linux link to the running executable. When it cannot be read, the
    // current directory is returned; if that fails too, the path is empty.
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::current_path(error) : self.parent_path();
}

std::string ProgramName() {
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    // stem() drops the extension, so /opt/app/calc.bin gives calc; without /proc the fixed name is
    // returned.
    return error ? std::string("partcalc") : self.stem().string();
}

std::string JoinPath(std::string_view directory, std::string_view name) {
    std::string joined(directory);
    // The separator is always added, so "/tmp/" and "a" give "/tmp//a", which POSIX reads as one
    // slash.
    joined += static_cast<char>(fs::path::preferred_separator);
    joined += name;
    return joined;
}

fs::path ResolveCaseInsensitive(const fs::path& path) {
    return CaseInsensitiveResolver().Resolve(path);
}

fs::path CaseInsensitiveResolver::Resolve(const fs::path& path) {
    std::error_code error;
    // An exact match costs one stat and no directory read; an error from exists counts as missing.
    if (path.empty() || fs::exists(path, error)) {
        return path;
    }
    // Walk the parts; only a part that does not exist as written is matched
    // against the entries of its directory.
    fs::path resolved = path.root_path();
    for (const auto& part : path.relative_path()) {
        fs::path next = resolved / part;
        // For "/etc/Foo/BAR" with /etc/foo/bar present, Foo maps to foo, then BAR is looked up in
        // /etc/foo and maps to bar.
        if (part != "." && part != ".." && !fs::exists(next, error)) {
            const Listing& listing = ListingOf(resolved.empty() ? fs::path(".") : resolved);
            if (const auto found = listing.find(LowerCase(part.string())); found != listing.end()) {
                // Without a match the part stays as written; the missing directory then lists
                // nothing, so later parts stay as written too.
                next = resolved / found->second;
            }
        }
        resolved = std::move(next);
    }
    return resolved;
}

const CaseInsensitiveResolver::Listing&
CaseInsensitiveResolver::ListingOf(const fs::path& directory) {
    // Only the first use reads the directory. An unreadable one is cached as empty.
    const auto [entry, added] = listings_.try_emplace(directory.string());
    if (added) {
        std::error_code error;
        for (fs::directory_iterator it(directory, error), end; !error && it != end;
             it.increment(error)) {
            std::string name = it->path().filename().string();
            // try_emplace keeps the first spelling read, so of README and readme only that one is
            // reachable by a case-insensitive lookup.
            entry->second.try_emplace(LowerCase(name), std::move(name));
        }
    }
    return entry->second;
}

fs::path IniLiteralPath(std::string_view file) {
    if (file.find('/') == std::string_view::npos) {
        return ProfileDirectory() / fs::path(file);
    }
    return fs::path(file);
}

fs::path IniFilePath(std::string_view file) {
    return ResolveCaseInsensitive(IniLiteralPath(file));
}

bool NameLeavesDirectory(std::string_view name) {
    // ".." anywhere counts, so a name like a..b is refused as well.
    if (name.find('/') != std::string_view::npos || name.find('\\') != std::string_view::npos ||
        name.find("..") != std::string_view::npos) {
        return true;
    }
    for (const char c : name) {
        const auto code = static_cast<unsigned char>(c);
        // Codes below 32 and 127 are the ASCII control characters; bytes of 128 and up, as in
        // UTF-8 names, pass.
        if (code < 32 || code == 127) {
            return true;
        }
    }
    return false;
}

} // namespace partcalc
