#pragma once

#include "util/file_descriptor.h"

#include <cstddef>
#include <filesystem>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <sys/stat.h>

namespace partcalc {

// Whether a symbolic link as the last part of a path is followed. Files in a
// directory that others may write are opened with Refuse: a link planted
// there reads like a file that cannot be read.
enum class Links { Follow, Refuse };

// A folder that other users may write (group or others may write it, or it is
// sticky, as a shared temp directory is): a file there may have been planted.
bool OthersMayWrite(const struct stat& directory);

// Links are followed where only the owner can have put them, and refused in
// a folder that others may write or that cannot be examined.
Links LinksIn(const std::filesystem::path& directory);
Links LinksFor(const std::filesystem::path& file);

struct OpenedFile {
    FileDescriptor fd;
    struct stat info {};
};

// Opens a regular file for reading. The open never blocks, so a FIFO or a
// device in its place fails at once, as a missing file does. When it fails,
// errno is ENOENT exactly when nothing of that name exists.
std::optional<OpenedFile> OpenRegularFile(const std::filesystem::path& path, Links links);

inline constexpr std::size_t kWholeFile = std::numeric_limits<std::size_t>::max();

// Reads from the descriptor to its end, or until `most` bytes were read.
std::optional<std::string> ReadToEnd(int fd, std::size_t most = kWholeFile);

// The content of a regular file (its first `most` bytes); none when there is
// no such regular file or it cannot be read.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, Links links,
                                           std::size_t most = kWholeFile);

// Writes all of `data`; false when the descriptor takes no more.
bool WriteAll(int fd, std::string_view data);

} // namespace partcalc
