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

void ReadRecalcFlag(SessionState& session, const std::string& protocol) {
    const std::string file = SessionFilePath(session, protocol);
    if (ReadIniString(file, "Acad", "ReCalc", "0") == "1") {
        session.RecalcMode = true;
        WriteIniString(file, "Acad", "ReCalc", "2");
    } else {
        session.RecalcMode = false;
        WriteIniString(file, "Acad", "ReCalc", "0");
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

bool FinishAndReturn(SessionState& session, ProtocolLibrary& protocol, StartupSteps& steps) {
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
    RunStep("StoreProtocolValues", [&] { steps.StoreProtocolValues(p); });
    if (notHanded()) {
        return false;
    }
    RunStep("Session file", [&] {
        // One replacement of the file: the host never sees half of the three.
        WriteIniStrings(SessionFilePath(session, p), {{"Acad", "Id", session.DrawingId},
                                                      {"View", "View", session.ViewName},
                                                      {"View", "Main", session.ViewName}});
    });
    RunStep("Return code", [&] {
        protocol.Lib_Com_OpenProtocol(session.ProtocolName);
        protocol.Lib_Com_PutDDErrCode(session.ProtocolName, 1);
        protocol.Lib_Com_CloseProtocol(session.ProtocolName);
    });
    if (notHanded()) {
        return false;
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
