#include "util/ini_file.h"

#include "util/file_paths.h"
#include "util/file_replace.h"
#include "util/regular_file.h"
#include "util/trace.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace partcalc {

namespace fs = std::filesystem;

namespace {

// Identifies one version of a file. Writes replace the file by a rename, so
// every write of ours also changes the inode.
struct FileStamp {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modified = 0;
    long long changed = 0;
    bool operator==(const FileStamp&) const = default;
};

FileStamp StampOf(const struct stat& info) {
    return FileStamp{info.st_dev, info.st_ino, info.st_size,
                     info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec,
                     info.st_ctim.tv_sec * 1'000'000'000LL + info.st_ctim.tv_nsec};
}

std::optional<FileStamp> StampOf(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return StampOf(info);
}

bool IsRecent(const FileStamp& stamp) {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    const long long nowNs = now.tv_sec * 1'000'000'000LL + now.tv_nsec;
    constexpr long long kMargin = 50'000'000; // 50 ms
    return nowNs - std::max(stamp.modified, stamp.changed) < kMargin;
}

// Parsed files by path. Like the host's own profile cache, it is invisible to
// callers: a changed stamp means a fresh parse.
class IniCache {
public:
    std::shared_ptr<const IniDocument> Load(const fs::path& path, std::error_code* error) {
        // Ini files may lie in a shared temp directory: a link there is not
        // followed, while one in the installation or the profile is. Only a
        // regular file is read.
        auto file = OpenRegularFile(path, LinksFor(path));
        if (!file) {
            if (error != nullptr) {
                *error = std::error_code(errno, std::generic_category());
            }
            return nullptr;
        }
        const FileStamp stamp = StampOf(file->info);
        {
            std::lock_guard lock(mutex_);
            if (const auto it = entries_.find(path.native());
                it != entries_.end() && it->second.stamp == stamp) {
                return it->second.document;
            }
        }
        const auto content = ReadToEnd(file->fd.get());
        if (!content) {
            if (error != nullptr) {
                *error = std::error_code(errno, std::generic_category());
            }
            return nullptr;
        }
        auto document = std::make_shared<const IniDocument>(IniDocument::Parse(*content));
        // Keep it only if the file did not change while it was read.
        struct stat after {};
        if (::fstat(file->fd.get(), &after) == 0 && StampOf(after) == stamp) {
            Store(path, stamp, document);
        }
        return document;
    }

    void Store(const fs::path& path, const FileStamp& stamp,
               std::shared_ptr<const IniDocument> document) {
        // File times move in coarse steps: a file changed this recently may
        // change again without a new stamp, so it is not trusted yet.
        if (IsRecent(stamp)) {
            return;
        }
        std::lock_guard lock(mutex_);
        entries_[path.native()] = Entry{stamp, std::move(document)};
    }

private:
    struct Entry {
        FileStamp stamp;
        std::shared_ptr<const IniDocument> document;
    };
    std::mutex mutex_;
    std::unordered_map<std::string, Entry> entries_;
};

IniCache& Cache() {
    static IniCache cache;
    return cache;
}

std::string CutToLimit(std::string value) {
    if (value.size() <= kIniValueLimit) {
        return value;
    }
    value.resize(kIniValueLimit);
    // Do not leave half of a UTF-8 sequence at the end.
    std::size_t start = value.size();
    while (start > 0 && (static_cast<unsigned char>(value[start - 1]) & 0xC0) == 0x80) {
        --start;
    }
    if (start > 0) {
        const auto lead = static_cast<unsigned char>(value[start - 1]);
        const std::size_t need = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        if (need > 1 && value.size() - (start - 1) < need) {
            value.resize(start - 1);
        }
    }
    return value;
}

} // namespace

std::shared_ptr<const IniDocument> LoadIniDocument(const fs::path& path, std::error_code* error) {
    return Cache().Load(path, error);
}

WriteResult UpdateIniFile(const fs::path& path, const std::function<void(IniDocument&)>& change) {
    WriteResult result;
    const auto target = WriteTargetOf(path, result);
    std::optional<IniDocument> written;
    if (target) {
        result = RewriteFile(*target, [&](const std::string* current) {
            written.emplace(current != nullptr ? IniDocument::Parse(*current) : IniDocument());
            change(*written);
            return written->Serialize();
        });
    }
    if (!result) {
        TraceStep("Cannot write " + path.string() + ": " + DescribeWriteFailure(result));
        return result;
    }
    if (const auto stamp = StampOf(*target)) {
        Cache().Store(path, *stamp, std::make_shared<const IniDocument>(std::move(*written)));
    }
    return result;
}

std::string ReadIniValue(const IniDocument* document, std::string_view section,
                         std::string_view key, std::string_view defaultValue) {
    std::optional<std::string> value;
    if (document != nullptr) {
        value = document->Get(section, key);
    }
    if (!value) {
        // The default loses its trailing blanks, as the host's profile
        // functions cut them.
        const auto last = defaultValue.find_last_not_of(' ');
        value.emplace(defaultValue.substr(0, last == std::string_view::npos ? 0 : last + 1));
    }
    return CutToLimit(std::move(*value));
}

std::string ReadIniString(std::string_view file, std::string_view section, std::string_view key,
                          std::string_view defaultValue) {
    // The name as written is tried first; the letter-case search of its
    // directory is only needed when no such file exists.
    const fs::path literal = IniLiteralPath(file);
    auto document = LoadIniDocument(literal);
    if (!document) {
        if (const fs::path resolved = ResolveCaseInsensitive(literal); resolved != literal) {
            document = LoadIniDocument(resolved);
        }
    }
    return ReadIniValue(document.get(), section, key, defaultValue);
}

WriteResult WriteIniString(std::string_view file, std::string_view section, std::string_view key,
                           std::string_view value) {
    return UpdateIniFile(IniFilePath(file),
                         [&](IniDocument& document) { document.Set(section, key, value); });
}

WriteResult WriteIniStrings(std::string_view file, std::initializer_list<IniEntry> entries) {
    return UpdateIniFile(IniFilePath(file), [&](IniDocument& document) {
        for (const IniEntry& entry : entries) {
            document.Set(entry.section, entry.key, entry.value);
        }
    });
}

bool FlushIniFile(std::string_view file) {
    const fs::path path = IniFilePath(file);
    const auto handle = OpenRegularFile(path, LinksFor(path));
    return handle && ::fsync(handle->fd.get()) == 0;
}

} // namespace partcalc
