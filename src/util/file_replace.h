#pragma once

#include <chrono>
#include <filesystem>
#include <string_view>
#include <sys/stat.h>

namespace partcalc {

// A file owned by another user in a directory that others may write is not
// ours to replace: in a shared temp directory it may have been planted.
bool MayReplace(const std::filesystem::path& target, const struct stat& existing);

// Replaces the target's content atomically: a sibling with a short name of
// our own (sibling_names.h) is written while locked, then renamed over the
// target, so a reader sees the old or the new file and never a part.
// `existing` is the target as it was read (null: there was none). The new
// file never carries set-user-id, set-group-id or sticky bits and is never
// wider than the old one or than the umask allows; a new file takes its mode
// from the umask. The caller holds the target's lock. False, with the target
// untouched, when any step fails.
bool ReplaceFile(const std::filesystem::path& target, std::string_view content,
                 const struct stat* existing);

// Siblings older than this, and locked by nobody, were left by a store that
// was killed.
inline constexpr std::chrono::seconds kStaleSiblingAge{60};

// Removes the target's stale siblings of our own naming. The caller holds the
// target's lock, so no two processes clean at once.
void RemoveStaleSiblings(const std::filesystem::path& target,
                         std::chrono::seconds age = kStaleSiblingAge);

} // namespace partcalc
