#include "session/session_start.h"

#include "session/messages.h"
#include "util/continue_on_failure.h"
#include "util/file_paths.h"
#include "util/host_ini_keys.h"
#include "util/ini_file.h"
#include "util/text_utils.h"
#include "util/trace.h"
#include "util/user_directories.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <functional>

namespace partcalc {

void EndProcessAtOnce(int exitCode) {
    std::fflush(nullptr);
    std::_Exit(exitCode);
}

std::optional<std::string> ProtocolNameFromCommandLine(std::string_view commandLine) {
    if (!EqualsIgnoreCase(commandLine.substr(0, kCommandLinePrefix.size()), kCommandLinePrefix)) {
        return std::nullopt;
    }
    // The eighth character, normally a blank, is skipped.
    const std::string name =
        commandLine.size() > 8 ? UpperTrim(commandLine.substr(8)) : std::string();
    if (NameLeavesDirectory(name)) {
        return std::nullopt;
    }
    return name;
}

std::string SessionFilePath(const SessionState& session, std::string_view protocol) {
    return JoinPath(session.TempDirectory, UpperCase(protocol) + ".tmp");
}

void ReadTempDirectory(SessionState& session) {
    session.TempDirectory = ReadIniString(kHostIni, kDataBasesSection, kTempDirectoryKey, "");
    if (session.TempDirectory.empty()) {
        session.TempDirectory = Trim(SessionTempFallback());
    }
    if (!session.TempDirectory.empty() && session.TempDirectory.back() == '/') {
        session.TempDirectory.pop_back();
    }
    if (session.TempDirectory.empty()) {
        TraceStep("Internal error: Cannot read TEMP directory");
    }
}

void ReadProtocolSession(SessionState& session, ProtocolLibrary& protocol) {
    RunStep("Lib_Com_OpenProtocol", [&] { protocol.Lib_Com_OpenProtocol(session.ProtocolName); });
    TraceStep("Lib_Com_OpenProtocol ");
    const std::string& p = session.ProtocolName;
    RunStep("DataFile", [&] { protocol.Lib_Com_GetDataFile(p, session.DataFileName); });
    RunStep("Standard", [&] { protocol.Lib_Com_GetGlobalData(p, "Standard", session.Standard); });
    RunStep("Language", [&] { protocol.Lib_Com_GetGlobalData(p, "Language", session.Language); });
    RunStep("Session file", [&] {
        const std::string file = SessionFilePath(session, p);
        session.DrawingId = ReadIniString(file, "Acad", "Id", "");
        session.ViewName = ReadIniString(file, "Main", "View", "");
        if (session.ViewName.empty()) {
            session.ViewName = ReadIniString(file, "View", "View", "");
        }
    });
    RunStep("BOM3", [&] { protocol.Lib_Com_GetGlobalData(p, "BOM3", session.Bom3); });
    RunStep("BOM1", [&] { protocol.Lib_Com_GetGlobalData(p, "BOM1", session.Bom1); });
    RunStep("Lib_Com_CloseProtocol", [&] { protocol.Lib_Com_CloseProtocol(p); });
}

bool InitSession(SessionState& session, ProtocolLibrary& protocol, StartupSteps& steps,
                 std::string_view commandLine, const std::filesystem::path& messageFile) {
    TraceStep("InitFormProtocol");
    session.RecalcMode = false;
    RunStep("VokClip", [&] {
        session.ClipProtocolName =
            ReadIniString(kHostIni, kDataBasesSection, kClipProtocolKey, "VOKCLIP");
    });
    RunStep("GetMyTemp", [&] { ReadTempDirectory(session); });
    TraceStep("GetMyTemp");

    const auto name = ProtocolNameFromCommandLine(commandLine);
    if (!name) {
        steps.Beep();
        steps.EndAtOnce(1);
        return false;
    }
    TraceStep("/C_BASE");
    session.ProtocolName = *name;

    ReadProtocolSession(session, protocol);
    const std::string& p = session.ProtocolName;

    RunStep("Lib_Cbf_InitData", [&] { steps.InitData(session.DataHandle); });
    TraceStep("Lib_Cbf_InitData");
    RunStep("ReCalc", [&] { ReadRecalcFlag(session, p); });
    RunStep("ReadMessage", [&] { LoadMessages(session.MessageTable, messageFile); });
    TraceStep("ReadMessage");
    RunStep("Translate", [&] { steps.TranslateForm(); });
    TraceStep("Translate");
    RunStep("TemplateForm.InitSheets", [&] { steps.InitSheets(); });
    TraceStep("TemplateForm.InitSheets");
    RunStep("Load GlobalProtocolName", [&] { steps.LoadProtocolValues(p); });
    TraceStep("Load GlobalProtocolName");
    return true;
}

namespace {

// Acknowledges the host's recalculation request in an open session file: a
// request ("1") is answered with "2", anything else with "0".
void AnswerRecalcRequest(SessionState& session, IniDocument& file) {
    session.RecalcMode = ReadIniValue(&file, "Acad", "ReCalc", "0") == "1";
    file.Set("Acad", "ReCalc", session.RecalcMode ? "2" : "0");
}

// One replacement of the session file with `change`; when it answers the
// recalculation request too and the file cannot be rewritten, the request is
// still read.
void UpdateSessionFile(SessionState& session, const std::string& protocol, bool answerRecalc,
                       const std::function<void(IniDocument&)>& change) {
    const std::string path = SessionFilePath(session, protocol);
    bool answered = false;
    UpdateIniFile(IniFilePath(path), [&](IniDocument& file) {
        if (answerRecalc) {
            AnswerRecalcRequest(session, file);
            answered = true;
        }
        change(file);
    });
    if (answerRecalc && !answered) {
        session.RecalcMode = ReadIniString(path, "Acad", "ReCalc", "0") == "1";
    }
}

} // namespace

void ReadRecalcFlag(SessionState& session, const std::string& protocol) {
    UpdateSessionFile(session, protocol, true, [](IniDocument&) {});
}

namespace {

// Whether the module's keys may reach the session file before the values: the
// file comes out the same either way unless both add a section at its end,
// the module [View] and the store a section of the protocol library's.
bool SessionKeysMayGoFirst(const std::string& path) {
    const auto file = LoadIniDocument(path);
    return file != nullptr && (file->HasSection("View") ||
                               (file->HasSection("GlobalData") && file->HasSection("DataParams") &&
                                file->HasSection("Protocol")));
}

} // namespace

bool FinishAndReturn(SessionState& session, ProtocolLibrary& protocol, StartupSteps& steps,
                     RecalcAnswer recalc) {
    const std::string p = session.ProtocolName;
    const int failedBefore = protocol.FailedCloses();
    const auto notHanded = [&] {
        if (protocol.FailedCloses() == failedBefore) {
            return false;
        }
        TraceStep("FinishAndReturn: the protocol could not be stored");
        // What this attempt put must not reach the host with the next confirm
        // or close: those hand what they would hand on a fresh start.
        protocol.Lib_Com_DiscardProtocol(p);
        return true;
    };
    const auto writeSessionKeys = [&](bool answerRecalc) {
        RunStep("Session file", [&] {
            // One replacement of the file: the host never sees half of the keys.
            UpdateSessionFile(session, p, answerRecalc, [&](IniDocument& file) {
                file.Set("Acad", "Id", session.DrawingId);
                file.Set("View", "View", session.ViewName);
                file.Set("View", "Main", session.ViewName);
            });
        });
    };
    const bool answerRecalc = recalc == RecalcAnswer::WithTheValues;
    if (SessionKeysMayGoFirst(SessionFilePath(session, p))) {
        // Two replacements: the module's keys, then the values with the
        // return code, which the store's close writes together, so the return
        // code still comes last and never without the values.
        writeSessionKeys(answerRecalc);
        bool stored = false;
        RunStep("Return code", [&] {
            protocol.Lib_Com_OpenProtocol(session.ProtocolName);
            protocol.Lib_Com_PutDDErrCode(session.ProtocolName, 1);
        });
        RunStep("StoreProtocolValues", [&] {
            steps.StoreProtocolValues(p);
            stored = true;
        });
        if (!stored) {
            // The store stopped before its close: the return code it left in
            // the open protocol must not reach the host with a later close.
            TraceStep("FinishAndReturn: the protocol could not be stored");
            protocol.Lib_Com_DiscardProtocol(p);
            return false;
        }
        if (notHanded()) {
            return false;
        }
    } else {
        if (answerRecalc) {
            RunStep("ReCalc", [&] { ReadRecalcFlag(session, p); });
        }
        RunStep("StoreProtocolValues", [&] { steps.StoreProtocolValues(p); });
        if (notHanded()) {
            return false;
        }
        writeSessionKeys(false);
        RunStep("Return code", [&] {
            protocol.Lib_Com_OpenProtocol(session.ProtocolName);
            protocol.Lib_Com_PutDDErrCode(session.ProtocolName, 1);
            protocol.Lib_Com_CloseProtocol(session.ProtocolName);
        });
        if (notHanded()) {
            return false;
        }
    }
    RunStep("ShowHostDialog", [&] { steps.ShowHostDialog(session.ProtocolName); });
    steps.EndAtOnce(0);
    return true;
}

void CancelAndReturn(SessionState& session, ProtocolLibrary& protocol, StartupSteps& steps) {
    RunStep("Return code", [&] {
        protocol.Lib_Com_OpenProtocol(session.ProtocolName);
        protocol.Lib_Com_PutDDErrCode(session.ProtocolName, 0);
        protocol.Lib_Com_CloseProtocol(session.ProtocolName);
    });
    RunStep("ShowHostDialog", [&] { steps.ShowHostDialog(session.ProtocolName); });
}

} // namespace partcalc
