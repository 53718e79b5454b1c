#pragma once

#include "misbehave.h"
#include "util/shared_library.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace partcalc::testing {

// The misbehaving library's control functions, reached through its own
// loading of the library so the binding under test sees the same instance.
class MisbehaveControl {
public:
    explicit MisbehaveControl(const std::filesystem::path& file) : library_(file) { Reset(); }

    bool IsLoaded() const { return library_.IsLoaded(); }
    void Reset() const { Get<decltype(Misbehave_Reset)>("Misbehave_Reset")(); }
    void SetStatus(std::int32_t status) const {
        Get<decltype(Misbehave_SetStatus)>("Misbehave_SetStatus")(status);
    }
    // Written with its NUL into every text buffer.
    void SetText(const std::string& text) const {
        Get<decltype(Misbehave_SetText)>("Misbehave_SetText")(text.c_str());
    }
    void SetNoText() const { Get<decltype(Misbehave_SetText)>("Misbehave_SetText")(nullptr); }
    void SetFill() const { Get<decltype(Misbehave_SetFill)>("Misbehave_SetFill")(); }
    void SetNumber(std::int32_t number) const {
        Get<decltype(Misbehave_SetNumber)>("Misbehave_SetNumber")(number);
    }
    // The calls since the last reset, one per line; empties the log.
    std::string TakeLog() const {
        std::string log = Get<decltype(Misbehave_Log)>("Misbehave_Log")();
        Get<decltype(Misbehave_ClearLog)>("Misbehave_ClearLog")();
        return log;
    }

    // What a filled buffer of this capacity holds.
    static std::string Pattern(std::size_t size) {
        std::string text;
        for (std::size_t i = 0; i < size; ++i) {
            text += static_cast<char>('A' + static_cast<int>(i % 26));
        }
        return text;
    }

private:
    template <typename Function> Function* Get(const char* name) const {
        Function* function = library_.Symbol<Function>(name);
        if (function == nullptr) {
            throw std::runtime_error(std::string("misbehaving library lacks ") + name);
        }
        return function;
    }

    SharedLibrary library_;
};

} // namespace partcalc::testing
