#include "util/ini_file.h"

#include "util/file_paths.h"
#include "util/trace.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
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

std::optional<FileStamp> StampOf(const fs::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    return FileStamp{info.st_dev, info.st_ino, info.st_size,
                     info.st_mtim.tv_sec * 1'000'000'000LL + info.st_mtim.tv_nsec,
                     info.st_ctim.tv_sec * 1'000'000'000LL + info.st_ctim.tv_nsec};
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }

private:
    int fd_;
};

std::optional<std::string> ReadWholeFile(const fs::path& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!file) {
        return std::nullopt;
    }
    std::string content;
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(file.get(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return std::nullopt;
        }
        if (got == 0) {
            return content;
        }
        content.append(buffer, static_cast<std::size_t>(got));
    }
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
    std::shared_ptr<const IniDocument> Load(const fs::path& path) {
        const auto stamp = StampOf(path);
        if (!stamp) {
            return nullptr;
        }
        {
            std::lock_guard lock(mutex_);
            if (const auto it = entries_.find(path.native());
                it != entries_.end() && it->second.stamp == *stamp) {
                return it->second.document;
            }
        }
        const auto content = ReadWholeFile(path);
        if (!content) {
            return nullptr;
        }
        auto document = std::make_shared<const IniDocument>(IniDocument::Parse(*content));
        // Keep it only if the file did not change while it was read.
        if (StampOf(path) == stamp) {
            Store(path, *stamp, document);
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

// Holds the advisory lock of a directory for one read-modify-write. Waiting is
// bounded: a writer that never lets go does not hang this process.
class DirectoryLock {
public:
    explicit DirectoryLock(const fs::path& directory)
        : fd_(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (!fd_) {
            return;
        }
        using namespace std::chrono_literals;
        const auto deadline = std::chrono::steady_clock::now() + 3s;
        while (::flock(fd_.get(), LOCK_EX | LOCK_NB) != 0) {
            if (errno != EWOULDBLOCK && errno != EINTR) {
                return;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                return;
            }
            std::this_thread::sleep_for(2ms);
        }
        locked_ = true;
    }
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;
    ~DirectoryLock() {
        if (locked_) {
            ::flock(fd_.get(), LOCK_UN);
        }
    }
    bool locked() const { return locked_; }

private:
    FileDescriptor fd_;
    bool locked_ = false;
};

bool IsReadOnly(const fs::path& path, const struct stat& info) {
    // Root may write anywhere, but a file without any write bit is meant to
    // stay as it is.
    return (info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 || ::access(path.c_str(), W_OK) != 0;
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

std::shared_ptr<const IniDocument> LoadIniDocument(const fs::path& path) {
    return Cache().Load(path);
}

bool UpdateIniFile(const fs::path& path, const std::function<void(IniDocument&)>& change) {
    const fs::path directory = path.parent_path().empty() ? fs::path(".") : path.parent_path();
    DirectoryLock lock(directory);
    if (!lock.locked()) {
        TraceStep("Cannot lock the directory of " + path.string());
        return false;
    }
    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0;
    if (exists && (!S_ISREG(info.st_mode) || IsReadOnly(path, info))) {
        TraceStep("Cannot write the read-only file " + path.string());
        return false;
    }
    IniDocument document;
    if (exists) {
        const auto content = ReadWholeFile(path);
        if (!content) {
            TraceStep("Cannot read " + path.string());
            return false;
        }
        document = IniDocument::Parse(*content);
    }
    change(document);
    const std::string text = document.Serialize();

    std::string temporary = (directory / ("." + path.filename().string() + ".XXXXXX")).string();
    FileDescriptor out(::mkstemp(temporary.data()));
    if (!out) {
        TraceStep("Cannot write " + path.string());
        return false;
    }
    const mode_t mode = exists ? (info.st_mode & 07777) : 0644;
    const bool written = ::fchmod(out.get(), mode) == 0 && WriteAll(out.get(), text);
    if (!written || ::rename(temporary.c_str(), path.c_str()) != 0) {
        ::unlink(temporary.c_str());
        TraceStep("Cannot write " + path.string());
        return false;
    }
    if (const auto stamp = StampOf(path)) {
        Cache().Store(path, *stamp, std::make_shared<const IniDocument>(std::move(document)));
    }
    return true;
}

std::string ReadIniValue(const IniDocument* document, std::string_view section,
                         std::string_view key, std::string_view defaultValue) {
    std::optional<std::string> value;
    if (document != nullptr) {
        value = document->Get(section, key);
    }
    return CutToLimit(value ? std::move(*value) : std::string(defaultValue));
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

void WriteIniString(std::string_view file, std::string_view section, std::string_view key,
                    std::string_view value) {
    UpdateIniFile(IniFilePath(file),
                  [&](IniDocument& document) { document.Set(section, key, value); });
}

void WriteIniStrings(std::string_view file, std::initializer_list<IniEntry> entries) {
    UpdateIniFile(IniFilePath(file), [&](IniDocument& document) {
        for (const IniEntry& entry : entries) {
            document.Set(entry.section, entry.key, entry.value);
        }
    });
}

bool FlushIniFile(std::string_view file) {
    const fs::path path = IniFilePath(file);
    FileDescriptor handle(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    return handle && ::fsync(handle.get()) == 0;
}

} // namespace partcalc
