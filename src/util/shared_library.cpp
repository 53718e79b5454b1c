#include "util/shared_library.h"

#include "util/file_paths.h"
#include "util/trace.h"

#include <dlfcn.h>
#include <utility>

namespace partcalc {

namespace {
// The code stays mapped after our handle closes: the host's libraries keep
// state of their own (and of the libraries they use) for the whole process.
void* Open(const char* file) {
    return ::dlopen(file, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
}
} // namespace

void SharedLibrary::Closer::operator()(void* handle) const {
    ::dlclose(handle);
}

SharedLibrary::SharedLibrary(std::string_view fileName) {
    const std::string name(fileName);
    const std::filesystem::path beside = ProgramDirectory() / name;
    void* handle = Open(beside.c_str());
    if (handle == nullptr) {
        handle = Open(name.c_str());
    }
    if (handle == nullptr) {
        TraceStep("Cannot load " + name);
    }
    handle_.reset(handle);
}

SharedLibrary::SharedLibrary(const std::filesystem::path& path) {
    handle_.reset(Open(path.c_str()));
    if (!handle_) {
        TraceStep("Cannot load " + path.string());
    }
}

void* SharedLibrary::RawSymbol(const char* name) const {
    if (!handle_) {
        return nullptr;
    }
    for (std::size_t i = 0; i < symbols_.size(); ++i) {
        if (symbols_[i].literal == name) {
            // A wrapper is often called many times in a row (the items of a
            // list): the entry asked for last is found first.
            if (i > 0) {
                std::swap(symbols_[i], symbols_[0]);
            }
            return symbols_[0].address;
        }
    }
    for (const Entry& entry : symbols_) {
        if (entry.name == name) {
            return entry.address;
        }
    }
    void* address = ::dlsym(handle_.get(), name);
    symbols_.push_back(Entry{name, name, address});
    return address;
}

} // namespace partcalc
