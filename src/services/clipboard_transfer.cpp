#include "services/clipboard_transfer.h"

#include "session/session_start.h"
#include "util/file_paths.h"
#include "util/ini_file.h"
#include "util/trace.h"

#include <filesystem>
#include <limits>
#include <system_error>

namespace partcalc {

namespace {

// A name from configuration or from the server that would lead out of the
// temp directory names no protocol.
bool IsProtocolName(const std::string& name) {
    return !name.empty() && !NameLeavesDirectory(name);
}

// The server's result read as a 16-bit integer; one that does not fit
// counts as a failed call.
std::int16_t ResultOf(const std::optional<ClipboardCopy>& copy) {
    if (!copy || copy->result < std::numeric_limits<std::int16_t>::min() ||
        copy->result > std::numeric_limits<std::int16_t>::max()) {
        return 0;
    }
    return static_cast<std::int16_t>(copy->result);
}

} // namespace

ClipboardTransfer::ClipboardTransfer(SessionState& session, ProtocolTransfer form,
                                     CalcServerFactory makeServer)
    : session_(session), form_(std::move(form)), makeServer_(std::move(makeServer)) {}

void ClipboardTransfer::EnsureCalcServer() {
    if (CalcServer_ || !makeServer_) {
        return;
    }
    CalcServer_ = makeServer_();
    if (!CalcServer_) {
        TraceStep("EnsureCalcServer: the calculation server cannot be made");
    }
}

void ClipboardTransfer::CopyCalculation(const std::string& identifier, const std::string& caption) {
    if (!IsProtocolName(session_.ClipProtocolName)) {
        TraceStep("CopyCalculation: no usable clipboard protocol name");
        return;
    }
    const std::string clipFile = SessionFilePath(session_, session_.ClipProtocolName);
    std::error_code ignored;
    std::filesystem::remove(clipFile, ignored);
    WriteIniString(clipFile, "Object", "Object", identifier);
    FlushIniFile(clipFile);
    EnsureCalcServer();
    if (CalcServer_ && !CalcServer_->PrepareClipboard(caption)) {
        TraceStep("CopyCalculation: PrepareClipboard failed");
    }
    if (form_.StoreProtocolValues) {
        form_.StoreProtocolValues(session_.ClipProtocolName);
    }
}

void ClipboardTransfer::PasteCalculation(const std::string& identifier,
                                         const std::string& caption) {
    if (identifier.empty()) {
        return;
    }
    WriteIniString(SessionFilePath(session_, session_.ProtocolName), "Data", "UsedLinkage", "");
    EnsureCalcServer();
    std::optional<ClipboardCopy> copy;
    if (CalcServer_) {
        copy = CalcServer_->CopyFromClipboard(session_.ProtocolName, identifier, caption);
    }
    const std::int16_t result = ResultOf(copy);
    if (result == 0) {
        return;
    }
    if (copy->protocol != session_.ProtocolName) {
        if (IsProtocolName(copy->protocol)) {
            session_.ProtocolName = copy->protocol;
        } else {
            TraceStep("PasteCalculation: the server named an unusable protocol");
        }
    }
    if (!IsProtocolName(session_.ClipProtocolName)) {
        return;
    }
    const std::string linkage = ReadIniString(SessionFilePath(session_, session_.ClipProtocolName),
                                              "Returns", "UsedLinkage", "");
    if (!linkage.empty() && form_.LoadProtocolValues) {
        form_.LoadProtocolValues(session_.ProtocolName);
    }
}

} // namespace partcalc
