#pragma once

#include "session/protocol_binding.h"
#include "util/shared_library.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace partcalc::testing {

// A value the host hands the module: key, value as the host writes it, unit.
struct HostValue {
    std::string key;
    std::string value;
    std::string unit;
};

// The host's side of a protocol through the real protocol library: what a host
// puts in before it starts the module, and what it reads back afterwards.
class HostProtocol {
public:
    explicit HostProtocol(std::filesystem::path library)
        : path_(std::move(library)), library_(SharedLibrary(path_), status_) {}

    // As the host prepares a session: ISO, English, the data file and values.
    void Prepare(std::string name, const std::string& dataFile,
                 const std::vector<HostValue>& values = {}) {
        library_.Lib_Com_OpenProtocol(name);
        library_.Lib_Com_PutGlobalData(name, "Standard", "ISO");
        library_.Lib_Com_PutGlobalData(name, "Language", "en");
        library_.Lib_Com_PutDataFile(name, dataFile);
        for (const HostValue& value : values) {
            library_.Lib_Com_PutDataParam(name, value.key, value.value, value.unit);
        }
        library_.Lib_Com_CloseProtocol(name);
    }

    // The value the module stored under `key`; "<missing>" when none.
    std::string Value(std::string name, const std::string& key) {
        library_.Lib_Com_OpenProtocol(name);
        std::string value;
        std::string unit;
        library_.Lib_Com_GetDataParam(name, key, value, unit, "<missing>");
        library_.Lib_Com_CloseProtocol(name);
        return value;
    }

    // The return code the module wrote; -1 when it wrote none.
    std::int32_t ReturnCode(const std::string& name) const {
        SharedLibrary library{path_};
        auto* get = library.Symbol<std::int32_t(const char*, std::int32_t*)>("Com_GetDDErrCode");
        std::int32_t code = 0;
        return get != nullptr && get(name.c_str(), &code) == 1 ? code : -1;
    }

private:
    std::filesystem::path path_;
    std::int16_t status_ = 0;
    ProtocolLibrary library_;
};

} // namespace partcalc::testing
