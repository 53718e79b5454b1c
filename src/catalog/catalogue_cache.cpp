#include "catalog/catalogue_cache.h"

#include "catalog/byte_stream.h"
#include "session/messages.h"
#include "util/regular_file.h"
#include "util/user_directories.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace partcalc {

namespace fs = std::filesystem;

namespace {

std::uint64_t Nanoseconds(const timespec& time) {
    return static_cast<std::uint64_t>(time.tv_sec) * 1'000'000'000ULL +
           static_cast<std::uint64_t>(time.tv_nsec);
}

// The sheets the file holds when it is whole, of this format and for `key`.
bool StillValid(const CachedCatalogue& cached, const CatalogueKey& key,
                const MessageTable& messages) {
    if (cached.sources.key != key || cached.sheets.size() != key.entries.size()) {
        return false;
    }
    for (const UsedMessage& message : cached.sources.messages) {
        if (MessageText(messages, message.number) != message.text) {
            return false;
        }
    }
    for (const FileStamp& stamp : cached.sources.stamps) {
        const FollowLink follow = stamp.type == S_IFLNK ? FollowLink::No : FollowLink::Yes;
        if (StampOf(stamp.path, follow) != stamp) {
            return false;
        }
    }
    return true;
}

} // namespace

FileStamp StampOf(const std::string& path, FollowLink follow) {
    FileStamp stamp;
    stamp.path = path;
    struct stat info {};
    const int status =
        follow == FollowLink::Yes ? ::stat(path.c_str(), &info) : ::lstat(path.c_str(), &info);
    if (status != 0) {
        return stamp;
    }
    stamp.type = info.st_mode & S_IFMT;
    stamp.device = info.st_dev;
    stamp.inode = info.st_ino;
    stamp.size = static_cast<std::uint64_t>(info.st_size);
    stamp.modified = Nanoseconds(info.st_mtim);
    stamp.changed = Nanoseconds(info.st_ctim);
    return stamp;
}

bool StampTooRecent(const FileStamp& stamp) {
    // Two seconds: the coarsest clock of a file system the catalogue may lie on.
    constexpr std::uint64_t kMargin = 2'000'000'000ULL;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const std::uint64_t latest = std::max(stamp.modified, stamp.changed);
    return stamp.type != 0 && latest + kMargin > Nanoseconds(now);
}

fs::path CatalogueCacheFile(const fs::path& directory, const CatalogueKey& key) {
    ByteWriter name;
    name.Text(key.sheetList);
    name.Text(key.standard);
    name.Text(key.language);
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx",
                  static_cast<unsigned long long>(Checksum(name.Bytes())));
    return directory / ("catalogue-" + std::string(hex));
}

std::optional<std::vector<Sheet>> ReadCatalogueCache(const fs::path& file, const CatalogueKey& key,
                                                     const MessageTable& messages) {
    const auto bytes = ReadRegularFile(file, Links::Refuse);
    if (!bytes) {
        return std::nullopt;
    }
    auto cached = DecodeCatalogue(*bytes);
    if (!cached || !StillValid(*cached, key, messages)) {
        return std::nullopt;
    }
    return std::move(cached->sheets);
}

bool WriteCatalogueCache(const fs::path& directory, const CatalogueSources& sources,
                         const Collection<Sheet>& sheets) {
    if (!EnsurePrivateDirectory(directory)) {
        return false;
    }
    const fs::path target = CatalogueCacheFile(directory, sources.key);
    // A name of this process's own: two modules starting at once each write
    // their own file, and the last rename wins with a whole file.
    const fs::path written = target.string() + "." + std::to_string(::getpid()) + ".new";
    const std::string bytes = EncodeCatalogue(sources, sheets);
    bool whole = false;
    {
        const FileDescriptor fd(
            ::open(written.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600));
        whole = fd.get() >= 0 && WriteAll(fd.get(), bytes);
    }
    if (!whole || ::rename(written.c_str(), target.c_str()) != 0) {
        ::unlink(written.c_str());
        return false;
    }
    return true;
}

} // namespace partcalc
