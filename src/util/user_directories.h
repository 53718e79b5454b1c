#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace partcalc {

// Where per-user state lives on a Linux desktop. The module's installed folder
// holds read-only defaults only; what a user changes, what a session counts and
// what a load may reuse live in these folders, each with a "partcalc" folder of
// its own.

// $XDG_CONFIG_HOME, else ~/.config. A relative value is ignored, as the base
// directory rules say.
std::filesystem::path UserConfigHome();

// $XDG_CACHE_HOME, else ~/.cache.
std::filesystem::path UserCacheHome();

// The site's settings folder, read under the user's: /etc/partcalc, or
// $PARTCALC_SITE_CONFIG when set (tests and relocated installs).
std::filesystem::path SiteConfigDirectory();

// The user's settings folder: UserConfigHome()/partcalc. Not created here.
std::filesystem::path UserConfigDirectory();

// The user's cache folder: UserCacheHome()/partcalc. Not created here.
std::filesystem::path UserCacheDirectory();

// The folder for this user's session state (instance counter, lock files):
// $XDG_RUNTIME_DIR/partcalc, or, without a usable runtime directory, a folder
// of this user's in the system's temp directory (partcalc-UID). The folder is
// created mode 0700 when missing and accepted only when it is a real folder
// (not a link) owned by this user that no one else may write; otherwise the
// reason is in `error` and the result is empty.
std::optional<std::filesystem::path> UserRuntimeDirectory(std::string* error = nullptr);

// The sessions' temp folder when the host names none: $TMPDIR, the user's own
// choice, else UserRuntimeDirectory(). Never a fixed shared folder such as
// /tmp, where two users would get the same session file names and one could
// read or block the other's protocols. Empty, with the reason in `error`, when
// there is no private folder either.
std::string SessionTempFallback(std::string* error = nullptr);

// Makes `directory` and its missing parents with mode 0700 and checks that the
// last one is a real folder of this user's that no one else may write. Used for
// the cache and settings folders before writing into them.
bool EnsurePrivateDirectory(const std::filesystem::path& directory, std::string* error = nullptr);

} // namespace partcalc
