#pragma once

#include "util/shared_library.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace partcalc {

// The longest value the protocol hands back whole.
std::size_t ProtocolValueLength();

// Where the host-library wrappers send their failure texts. Production code
// uses TraceStep; tests pass their own sink to read the texts back.
using ReportSink = std::function<void(std::string_view)>;

// "Error in calling: <name> (return <status>)" to the sink, nothing for status 1.
// The status is 32-bit so that the protocol library's real code is reported
// even when it does not fit the 16-bit status variable.
void ReportCallError(std::int32_t status, std::string_view name, const ReportSink& report);
void ReportCallError(std::int32_t status, std::string_view name);

inline constexpr std::string_view kProtocolLibraryFile = "libvokcomm.so";

// The host's protocol library, one wrapper per library function the module
// calls. Every wrapper keeps the call's status in the caller's status variable
// and never fails: when the library or its entry point is missing, the call is
// not made, the status keeps its previous value, nothing is reported and the
// text results come back empty.
//
// The library returns a 32-bit status while the status variable is 16-bit: a
// status that fits is stored; one that does not leaves the variable as it was,
// and the report names the real code.
class ProtocolLibrary {
public:
    // Loads libvokcomm.so from the executable's directory, then the default path.
    explicit ProtocolLibrary(std::int16_t& status, ReportSink report = {});
    ProtocolLibrary(SharedLibrary library, std::int16_t& status, ReportSink report = {});

    // An empty name asks for a new protocol; its name comes back in `name`.
    void Lib_Com_OpenProtocol(std::string& name);
    void Lib_Com_CloseProtocol(std::string_view protocol);
    // An empty value when the key is missing or the call fails; never reported.
    void Lib_Com_GetGlobalData(std::string_view protocol, std::string_view key, std::string& value);
    void Lib_Com_PutGlobalData(std::string_view protocol, std::string_view key,
                               std::string_view value);
    // `unit` is in/out: an empty unit gets a buffer for the stored one. Anything
    // but success with a non-blank value gives `defaultValue`; never reported.
    void Lib_Com_GetDataParam(std::string_view protocol, std::string_view key, std::string& value,
                              std::string& unit, std::string_view defaultValue);
    // The value goes as given: the form hands numbers over with a point.
    void Lib_Com_PutDataParam(std::string_view protocol, std::string_view key,
                              std::string_view value, std::string_view unit);
    void Lib_Com_GetDataFile(std::string_view protocol, std::string& file);
    void Lib_Com_PutDataFile(std::string_view protocol, std::string_view file);
    void Lib_Com_PutDDErrCode(std::string_view protocol, std::int32_t code);

    // How many closes the library answered with a failure so far: what was put
    // since their opens did not reach the session file. A missing library
    // makes no call and counts nothing.
    int FailedCloses() const { return failedCloses_; }

private:
    template <typename Function> Function* Entry(const char* name) const {
        return library_.Symbol<Function>(name);
    }
    void Keep(std::int32_t status);
    void KeepAndReport(std::int32_t status, std::string_view name);

    SharedLibrary library_;
    std::int16_t& status_;
    ReportSink report_;
    int failedCloses_ = 0;
};

} // namespace partcalc
