#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace partcalc {

// What the calculation server answers to CopyFromClipboard.
struct ClipboardCopy {
    std::int32_t result = 0;
    std::string protocol; // the protocol the server filled
};

// The host's calculation server. Each call is empty (or false) when it failed.
class CalcServer {
public:
    virtual ~CalcServer() = default;
    virtual bool PrepareClipboard(const std::string& caption) = 0;
    virtual std::optional<ClipboardCopy> CopyFromClipboard(const std::string& protocol,
                                                           const std::string& identifier,
                                                           const std::string& caption) = 0;
};

// Makes the server; null when it cannot be made.
using CalcServerFactory = std::function<std::unique_ptr<CalcServer>()>;

} // namespace partcalc
