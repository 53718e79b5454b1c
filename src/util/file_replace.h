#pragma once

#include "util/write_result.h"

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace partcalc {

// A file owned by another user in a directory that others may write is not
// ours to replace: in a shared temp directory it may have been planted.
bool MayReplace(const std::filesystem::path& target, const struct stat& existing);

// A file without any write bit is meant to stay as it is, even for root.
bool IsWriteProtected(const std::filesystem::path& target, const struct stat& existing);

// Replaces the target's content atomically: a sibling with a short name of
// our own (sibling_names.h) is written while locked, then renamed over the
// target, so a reader sees the old or the new file and never a part.
// `existing` is the target as it was read (null: there was none). The sibling
// is made 0600 (or narrower) and gets its final mode only once it is written,
// so nobody reads the content through a mode wider than the old file's. The
// final mode never carries set-user-id, set-group-id or sticky bits and is
// never wider than the old file's or than the umask allows; a new file takes
// its mode from the umask. The caller holds the target's lock. On failure the
// target is untouched.
WriteResult ReplaceFile(const std::filesystem::path& target, std::string_view content,
                        const struct stat* existing);

// Removes the target's siblings of our own naming that nobody holds locked.
// The caller holds the target's lock, so no writer of ours is writing one.
void RemoveStaleSiblings(const std::filesystem::path& target);

// The file a write of `path` replaces. Where links are followed (LinksFor in
// regular_file.h: a folder only its owner writes) a link is resolved, so a
// linked file is updated where its owner put it and the link stays; in a
// folder others may write a link is refused (NotAFile).
std::optional<std::filesystem::path> WriteTargetOf(const std::filesystem::path& path,
                                                   WriteResult& failure);

// What a rewrite makes of the file's current content (null: no file yet).
using Rewrite = std::function<std::string(const std::string* current)>;

// One read-modify-write of a file under its lock (file_lock.h): the file is
// read fresh, `rewrite` gives the new content, and the file is replaced. A
// write-protected file, another user's file in a shared folder, a file that
// cannot be read and anything but a regular file are not replaced. Stale
// siblings are looked for only when the lock shows that a store was killed,
// or after a failed replacement: never a scan of the folder per store.
WriteResult RewriteFile(const std::filesystem::path& path, const Rewrite& rewrite);

// The same without reading: the file's content becomes `content`.
WriteResult StoreFile(const std::filesystem::path& path, std::string_view content);

} // namespace partcalc
