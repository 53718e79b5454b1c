// A fixture for the protocol library's tests: fresh profile and temp
// directories per test, and caller buffers that catch any write past the room
// they give.
#pragma once

#include "support/host_ini.h"
#include "support/temp_dir.h"
#include "vokcomm.h"

#include <cstdint>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vokcomm::testing {

using partcalc::testing::HostIniText;
using partcalc::testing::ReadFile;
using partcalc::testing::ScopedEnv;
using partcalc::testing::SessionDirectories;
using partcalc::testing::TempDir;
using partcalc::testing::WriteFile;
using partcalc::testing::WriteHostIni;

// A blank-filled buffer of `capacity` characters, its NUL, and canary bytes
// behind them that the library must never touch.
class Buffer {
public:
    // The bytes after the NUL that canaryIntact checks. Any write past the buffer's room lands on
    // them and changes a 0x5A.
    static constexpr std::size_t kCanaryBytes = 16;
    static constexpr char kCanary = '\x5A';

    // Layout: capacity blanks, a NUL, then the canary bytes. For example, Buffer(3) holds 20
    // bytes: blanks at 0-2, NUL at 3 and canaries at 4-19. So text() of an untouched buffer is
    // capacity blanks, which the failed unnamed open checks for.
    explicit Buffer(std::size_t capacity) : bytes_(capacity + 1 + kCanaryBytes, kCanary) {
        std::memset(bytes_.data(), ' ', capacity);
        bytes_[capacity] = '\0';
        // Set after the fill and used by canaryIntact to skip the blanks and the NUL.
        capacity_ = capacity;
    }
    // A buffer that arrives holding `text` (an in/out argument).
    static Buffer Holding(const std::string& text) {
        // Sized to the text, so the text fills the whole room and the NUL follows it.
        Buffer buffer(text.size());
        std::memcpy(buffer.data(), text.data(), text.size());
        return buffer;
    }

    char* data() { return bytes_.data(); }
    // Stops at the first NUL, so a value the library writes shorter than the room reads back
    // without trailing blanks.
    std::string text() const { return std::string(bytes_.data()); }
    bool canaryIntact() const {
        // Starts past the NUL slot, so a NUL written anywhere within the room passes. Only bytes
        // beyond capacity + 1 count as overruns.
        for (std::size_t i = capacity_ + 1; i < bytes_.size(); ++i) {
            if (bytes_[i] != kCanary) {
                return false;
            }
        }
        return true;
    }

private:
    std::vector<char> bytes_;
    std::size_t capacity_ = 0;
};

struct Answer {
    std::int32_t status;
    std::string text;
};

struct ParamAnswer {
    std::int32_t status;
    std::string value;
    std::string unit;
};

// SessionDirectories provides the temp and home directories used here, so each test gets its own
// session files and host ini.
class ProtocolTest : public ::testing::Test, protected SessionDirectories {
protected:
    // The library names files in upper case, so callers pass the upper-case name here even when
    // they open a protocol under another spelling.
    std::string SessionFile(const std::string& name) const { return temp / (name + ".tmp"); }

    static std::string NewProtocol() {
        Buffer name(200);
        EXPECT_EQ(Com_OpenProtocol(name.data()), COM_OK);
        return name.text();
    }
    // The name is copied into a writable string because Com_OpenProtocol takes a char buffer,
    // which it can fill with a new name when it is blank.
    static std::int32_t Open(const std::string& name) {
        std::string buffer = name;
        return Com_OpenProtocol(buffer.data());
    }
    // Each get helper makes a canaried buffer of the given room, checks that nothing was written
    // past it, and returns the status with the text up to the NUL.
    static Answer Global(const std::string& protocol, const std::string& key,
                         std::size_t capacity = 50) {
        Buffer value(capacity);
        const auto status = Com_GetGlobalData(protocol.c_str(), key.c_str(), value.data());
        EXPECT_TRUE(value.canaryIntact());
        return {status, value.text()};
    }
    static ParamAnswer Param(const std::string& protocol, const std::string& key,
                             std::size_t valueCapacity = 50, std::size_t unitCapacity = 8) {
        Buffer value(valueCapacity);
        Buffer unit(unitCapacity);
        const auto status =
            Com_GetDataParam(protocol.c_str(), key.c_str(), value.data(), unit.data());
        EXPECT_TRUE(value.canaryIntact());
        EXPECT_TRUE(unit.canaryIntact());
        return {status, value.text(), unit.text()};
    }
    static Answer DataFile(const std::string& protocol, std::size_t capacity = 200) {
        Buffer file(capacity);
        const auto status = Com_GetDataFile(protocol.c_str(), file.data());
        EXPECT_TRUE(file.canaryIntact());
        return {status, file.text()};
    }
};

} // namespace vokcomm::testing
