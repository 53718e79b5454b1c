#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <unordered_map>

namespace partcalc {

// Where bare ini names (Tessaron.INI, measure.ini) live: $TESSARON_HOME, else
// $XDG_CONFIG_HOME/tessaron, else ~/.config/tessaron.
std::filesystem::path ProfileDirectory();

// The system's temp directory: $TMPDIR, else /tmp, letter case kept.
std::string SystemTempPath();

// The executable's directory and its name without directory and extension.
std::filesystem::path ProgramDirectory();
std::string ProgramName();

// Joins path parts with the platform separator.
std::string JoinPath(std::string_view directory, std::string_view name);

// Names from configuration are matched ignoring letter case when no file of
// the exact name exists: each missing part of the path is looked up in its
// directory. Returns the path unchanged when nothing matches.
std::filesystem::path ResolveCaseInsensitive(const std::filesystem::path& path);

// The same lookup for many names at once: each directory is read once and
// kept, so resolving a name per sheet does not read the folder per sheet.
// Files made in a folder after it was read are seen only under their exact
// name.
class CaseInsensitiveResolver {
public:
    std::filesystem::path Resolve(const std::filesystem::path& path);

private:
    // The entries of a directory by their lower-case names; the first entry
    // of a name wins, as a search through the folder would find it.
    using Listing = std::unordered_map<std::string, std::string>;
    const Listing& ListingOf(const std::filesystem::path& directory);

    std::unordered_map<std::string, Listing> listings_;
};

// A bare ini name goes to the profile directory; anything else is resolved
// ignoring case.
std::filesystem::path IniFilePath(std::string_view file);
// The same without the letter-case search.
std::filesystem::path IniLiteralPath(std::string_view file);

// True when the name could leave the directory it is joined to: a path
// separator, "..", or a control character.
bool NameLeavesDirectory(std::string_view name);

} // namespace partcalc
