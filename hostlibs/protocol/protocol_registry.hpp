// The protocols this process has open, by their upper-case name. It is the
// library's only state; every call goes through it under one mutex, so the
// library may be called from several threads.
#pragma once

#include "open_protocol.hpp"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vokcomm {

struct Created {
    std::int32_t status;
    std::string name; // set when the status is COM_OK
};

class ProtocolRegistry {
public:
    static ProtocolRegistry& Instance();

    // Opens the protocol of that name; its session file need not exist yet.
    // Opening a protocol that is open already keeps what was put into it.
    void open(const std::string& key);
    // Makes a protocol of a fresh name whose session file did not exist, and
    // creates that file. At most `maxLength` characters of name.
    Created create(std::size_t maxLength);
    // Merges the puts into the session file and forgets the protocol. When the
    // file cannot be written the protocol stays open with its puts.
    std::int32_t close(const std::string& key);
    // Forgets the protocol and its puts without writing anything.
    std::int32_t discard(const std::string& key);

    // Runs `action` on the open protocol; none when it is not open.
    template <typename Action>
    auto with(const std::string& key, Action action)
        -> std::optional<decltype(action(std::declval<OpenProtocol&>()))> {
        std::lock_guard lock(mutex_);
        const auto found = open_.find(key);
        if (found == open_.end()) {
            return std::nullopt;
        }
        return action(found->second);
    }

private:
    ProtocolRegistry() = default;
    std::string freshName();

    std::mutex mutex_;
    std::map<std::string, OpenProtocol> open_;
    std::uint32_t created_ = 0;
};

} // namespace vokcomm
