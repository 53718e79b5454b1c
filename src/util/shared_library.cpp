#include "util/shared_library.h"

#include "util/file_paths.h"
#include "util/trace.h"

#include <dlfcn.h>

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
    return handle_ ? ::dlsym(handle_.get(), name) : nullptr;
}

} // namespace partcalc
