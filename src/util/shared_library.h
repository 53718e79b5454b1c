#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace partcalc {

// A shared library loaded at run time, first from the executable's directory,
// then from the default search path. A library that cannot be loaded gives an
// object whose every symbol is missing, so callers fail quietly.
class SharedLibrary {
public:
    explicit SharedLibrary(std::string_view fileName);
    // Loads exactly this file (for tests and tools).
    explicit SharedLibrary(const std::filesystem::path& path);

    bool IsLoaded() const { return handle_ != nullptr; }

    // `name` is expected to be a string literal: a name met again at the same
    // address is taken to be the same name.
    template <typename Function> Function* Symbol(const char* name) const {
        // The C ABI hands out data pointers for functions; POSIX guarantees the
        // conversion.
        return reinterpret_cast<Function*>(RawSymbol(name));
    }

private:
    void* RawSymbol(const char* name) const;

    struct Closer {
        void operator()(void* handle) const;
    };
    std::unique_ptr<void, Closer> handle_;
    // Entry points looked up once: the wrappers ask for them on every call,
    // always with the same few names, mostly the same literals.
    struct Entry {
        const char* literal;
        std::string name;
        void* address;
    };
    mutable std::vector<Entry> symbols_;
};

} // namespace partcalc
