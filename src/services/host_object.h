#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace partcalc {

// The running host's automation object. Each call is empty (or false) when
// it failed.
class HostObject {
public:
    virtual ~HostObject() = default;
    virtual bool ShowDialog(const std::string& protocol) = 0;
    virtual std::optional<std::int32_t> IsMeasure() = 0;
};

// Takes the running host's object; null when no host runs. Never starts one.
using HostObjectLookup = std::function<std::unique_ptr<HostObject>()>;

} // namespace partcalc
