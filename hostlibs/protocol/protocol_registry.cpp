#include "protocol_registry.hpp"

#include "session_location.hpp"
#include "vokcomm.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <random>
#include <unistd.h>

namespace vokcomm {

namespace {

constexpr int kCreateAttempts = 64;

std::string Hex(std::uint64_t number, int minDigits) {
    char text[24];
    std::snprintf(text, sizeof text, "%0*llX", minDigits, static_cast<unsigned long long>(number));
    return text;
}

// Creates the file only when it does not exist yet: the name is then ours,
// even against another process choosing names at the same time. Its mode
// comes from the umask, as every new file's does.
enum class Claim { Taken, Exists, Failed };
Claim ClaimFile(const std::filesystem::path& path) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0) {
        return errno == EEXIST ? Claim::Exists : Claim::Failed;
    }
    ::close(fd);
    return Claim::Taken;
}

} // namespace

ProtocolRegistry& ProtocolRegistry::Instance() {
    static ProtocolRegistry registry;
    return registry;
}

void ProtocolRegistry::open(const std::string& key) {
    std::lock_guard lock(mutex_);
    if (!open_.contains(key)) {
        open_.emplace(key, OpenProtocol(SessionFilePath(TempDirectory(), key)));
    }
}

std::string ProtocolRegistry::freshName() {
    // Process, sequence and a random part: unique within the process by the
    // sequence, across processes by the id, and the random part keeps a reused
    // process id from walking the names of an earlier run.
    std::random_device random;
    const auto salt = std::uniform_int_distribution<std::uint32_t>(0, 0xFFFF)(random);
    return "P" + Hex(static_cast<std::uint64_t>(::getpid()), 1) + Hex(++created_, 2) + Hex(salt, 4);
}

Created ProtocolRegistry::create(std::size_t maxLength) {
    std::lock_guard lock(mutex_);
    const std::string temp = TempDirectory();
    for (int attempt = 0; attempt < kCreateAttempts; ++attempt) {
        std::string name = freshName();
        if (name.size() > maxLength) {
            return {COM_ERR_BUFFER, {}};
        }
        if (open_.contains(name)) {
            continue;
        }
        auto file = SessionFilePath(temp, name);
        switch (ClaimFile(file)) {
        case Claim::Taken:
            open_.emplace(name, OpenProtocol(std::move(file)));
            return {COM_OK, std::move(name)};
        case Claim::Exists:
            continue;
        case Claim::Failed:
            return {COM_ERR_WRITE, {}};
        }
    }
    return {COM_ERR_WRITE, {}};
}

std::int32_t ProtocolRegistry::close(const std::string& key) {
    std::lock_guard lock(mutex_);
    const auto found = open_.find(key);
    if (found == open_.end()) {
        return COM_ERR_NOT_OPEN;
    }
    if (!found->second.merge()) {
        return COM_ERR_WRITE;
    }
    open_.erase(found);
    return COM_OK;
}

std::int32_t ProtocolRegistry::discard(const std::string& key) {
    std::lock_guard lock(mutex_);
    return open_.erase(key) == 0 ? COM_ERR_NOT_OPEN : COM_OK;
}

} // namespace vokcomm
