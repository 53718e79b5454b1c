#include "session/protocol_binding.h"

#include "util/text_utils.h"
#include "util/trace.h"

#include <string>
#include <utility>
#include <vokcomm.h>

namespace partcalc {

namespace {

constexpr std::size_t kNameSize = COM_NAME_SIZE;
constexpr std::size_t kValueSize = COM_VALUE_SIZE;
constexpr std::size_t kUnitSize = COM_UNIT_SIZE;
constexpr std::size_t kFileSize = COM_FILE_SIZE;

// A text for the library: a copy with its terminating NUL.
std::string CText(std::string_view text) {
    return std::string(text);
}

} // namespace

std::size_t ProtocolValueLength() {
    return kValueSize;
}

void ReportCallError(std::int32_t status, std::string_view name, const ReportSink& report) {
    if (status == 1 || !report) {
        return;
    }
    std::string text = "Error in calling: ";
    text += name;
    text += " (return ";
    text += std::to_string(status);
    text += ")";
    report(text);
}

void ReportCallError(std::int32_t status, std::string_view name) {
    if (status != 1) {
        ReportCallError(status, name, ReportSink(TraceStep));
    }
}

ProtocolLibrary::ProtocolLibrary(std::int16_t& status, ReportSink report)
    : ProtocolLibrary(SharedLibrary(kProtocolLibraryFile), status, std::move(report)) {}

ProtocolLibrary::ProtocolLibrary(SharedLibrary library, std::int16_t& status, ReportSink report)
    : library_(std::move(library)), status_(status),
      report_(report ? std::move(report) : ReportSink(TraceStep)) {}

void ProtocolLibrary::Keep(std::int32_t status) {
    if (std::in_range<std::int16_t>(status)) {
        status_ = static_cast<std::int16_t>(status);
    }
}

void ProtocolLibrary::KeepAndReport(std::int32_t status, std::string_view name) {
    Keep(status);
    ReportCallError(status, name, report_);
}

void ProtocolLibrary::Lib_Com_OpenProtocol(std::string& name) {
    if (name.empty()) {
        name.assign(kNameSize, ' ');
    }
    // The library writes the new protocol's name straight into the caller's text.
    if (auto* call = Entry<decltype(Com_OpenProtocol)>("Com_OpenProtocol")) {
        KeepAndReport(call(name.data()), "Com_OpenProtocol");
    }
    TrimApiString(name);
}

void ProtocolLibrary::Lib_Com_CloseProtocol(std::string_view protocol) {
    if (auto* call = Entry<decltype(Com_CloseProtocol)>("Com_CloseProtocol")) {
        const std::int32_t status = call(CText(protocol).c_str());
        failedCloses_ += status == 1 ? 0 : 1;
        KeepAndReport(status, "Com_CloseProtocol");
    }
}

void ProtocolLibrary::Lib_Com_GetGlobalData(std::string_view protocol, std::string_view key,
                                            std::string& value) {
    value.assign(kValueSize, ' ');
    if (auto* call = Entry<decltype(Com_GetGlobalData)>("Com_GetGlobalData")) {
        Keep(call(CText(protocol).c_str(), CText(key).c_str(), value.data()));
    }
    TrimApiString(value);
}

void ProtocolLibrary::Lib_Com_PutGlobalData(std::string_view protocol, std::string_view key,
                                            std::string_view value) {
    if (auto* call = Entry<decltype(Com_PutGlobalData)>("Com_PutGlobalData")) {
        KeepAndReport(call(CText(protocol).c_str(), CText(key).c_str(), CText(value).c_str()),
                      "Com_PutGlobalData");
    }
}

void ProtocolLibrary::Lib_Com_GetDataParam(std::string_view protocol, std::string_view key,
                                           std::string& value, std::string& unit,
                                           std::string_view defaultValue) {
    value.assign(kValueSize, ' ');
    if (unit.empty()) {
        unit.assign(kUnitSize, ' ');
    }
    // The decision below rests on this call's own status, not on the status
    // variable, which keeps an older value when the call is not made or its
    // status does not fit 16 bits.
    bool succeeded = false;
    if (auto* call = Entry<decltype(Com_GetDataParam)>("Com_GetDataParam")) {
        const std::int32_t status =
            call(CText(protocol).c_str(), CText(key).c_str(), value.data(), unit.data());
        Keep(status);
        succeeded = status == 1;
    }
    TrimApiString(value);
    TrimApiString(unit);
    if (!succeeded || value.empty()) {
        value = defaultValue;
    }
}

void ProtocolLibrary::Lib_Com_PutDataParam(std::string_view protocol, std::string_view key,
                                           std::string_view value, std::string_view unit) {
    if (auto* call = Entry<decltype(Com_PutDataParam)>("Com_PutDataParam")) {
        KeepAndReport(call(CText(protocol).c_str(), CText(key).c_str(), CText(value).c_str(),
                           CText(unit).c_str()),
                      "Com_PutDataParam");
    }
}

void ProtocolLibrary::Lib_Com_GetDataFile(std::string_view protocol, std::string& file) {
    file.assign(kFileSize, ' ');
    if (auto* call = Entry<decltype(Com_GetDataFile)>("Com_GetDataFile")) {
        KeepAndReport(call(CText(protocol).c_str(), file.data()), "Com_GetDataFile");
    }
    TrimApiString(file);
}

void ProtocolLibrary::Lib_Com_PutDataFile(std::string_view protocol, std::string_view file) {
    if (auto* call = Entry<decltype(Com_PutDataFile)>("Com_PutDataFile")) {
        KeepAndReport(call(CText(protocol).c_str(), CText(file).c_str()), "Com_PutDataFile");
    }
}

void ProtocolLibrary::Lib_Com_PutDDErrCode(std::string_view protocol, std::int32_t code) {
    if (auto* call = Entry<decltype(Com_PutDDErrCode)>("Com_PutDDErrCode")) {
        KeepAndReport(call(CText(protocol).c_str(), code), "Com_PutDDErrCode");
    }
}

} // namespace partcalc
