#include "util/regular_file.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>

namespace partcalc {

bool OthersMayWrite(const struct stat& directory) {
    return (directory.st_mode & (S_IWGRP | S_IWOTH | S_ISVTX)) != 0;
}

Links LinksIn(const std::filesystem::path& directory) {
    struct stat info {};
    const std::filesystem::path folder = directory.empty() ? "." : directory;
    if (::stat(folder.c_str(), &info) != 0 || OthersMayWrite(info)) {
        return Links::Refuse;
    }
    return Links::Follow;
}

Links LinksFor(const std::filesystem::path& file) {
    return LinksIn(file.parent_path());
}

std::optional<OpenedFile> OpenRegularFile(const std::filesystem::path& path, Links links) {
    const int flags =
        O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (links == Links::Refuse ? O_NOFOLLOW : 0);
    OpenedFile file{FileDescriptor(::open(path.c_str(), flags)), {}};
    if (!file.fd) {
        // A refused link reports ELOOP; it must not pass for a missing file.
        return std::nullopt;
    }
    if (::fstat(file.fd.get(), &file.info) != 0) {
        return std::nullopt;
    }
    if (!S_ISREG(file.info.st_mode)) {
        errno = EINVAL;
        return std::nullopt;
    }
    // Reads of a regular file never wait anyway; the flag only had to keep
    // the open itself from waiting for a writer of a FIFO.
    const int status = ::fcntl(file.fd.get(), F_GETFL);
    if (status >= 0) {
        ::fcntl(file.fd.get(), F_SETFL, status & ~O_NONBLOCK);
    }
    return file;
}

std::optional<std::string> ReadToEnd(int fd, std::size_t most) {
    // Read straight into the text, sized by the file's size and one byte
    // more to see its end: a catalogue cache of megabytes is then read with
    // no copy and no growing.
    constexpr std::size_t kStep = 65536;
    struct stat info {};
    std::size_t expected = kStep;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        expected = static_cast<std::size_t>(info.st_size) + 1;
    }
    std::string content;
    content.resize(std::min(most, expected));
    std::size_t filled = 0;
    while (filled < most) {
        if (filled == content.size()) {
            content.resize(std::min(most, content.size() + std::max(content.size(), kStep)));
        }
        const ssize_t got = ::read(fd, content.data() + filled, content.size() - filled);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        if (got == 0) {
            break;
        }
        filled += static_cast<std::size_t>(got);
    }
    content.resize(filled);
    return content;
}

std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, Links links,
                                           std::size_t most) {
    const auto file = OpenRegularFile(path, links);
    if (!file) {
        return std::nullopt;
    }
    return ReadToEnd(file->fd.get(), most);
}

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t put = ::write(fd, data.data(), data.size());
        if (put < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(put));
    }
    return true;
}

} // namespace partcalc
