#pragma once

#include "session/protocol_binding.h"
#include "session/session_state.h"
#include "session/startup_steps.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace partcalc {

// The command line the host gives: "/C_BASE", a blank and the protocol's name.
inline constexpr std::string_view kCommandLinePrefix = "/C_BASE";

// The session's start-up: reads what the host prepared, prepares the data
// library, the messages, the form and the catalogue. Every step goes on after
// a failure of the one before. False when the command line was refused (the
// process has then ended, except in tests).
bool InitSession(SessionState& session, ProtocolLibrary& protocol, StartupSteps& steps,
                 std::string_view commandLine, const std::filesystem::path& messageFile);

// The protocol's name from an accepted command line, or empty when the command
// line must be refused (another start, or a name that could leave the temp
// directory).
std::optional<std::string> ProtocolNameFromCommandLine(std::string_view commandLine);

void ReadTempDirectory(SessionState& session);
// What start-up reads of protocol `session.ProtocolName`: its data file,
// standard, language and bill-of-material flags, and the drawing id and view
// from its session file.
void ReadProtocolSession(SessionState& session, ProtocolLibrary& protocol);
void ReadRecalcFlag(SessionState& session, const std::string& protocol);

// The ini file in which the protocol library keeps the protocol and in which
// the host and the module keep their own sections.
std::string SessionFilePath(const SessionState& session, std::string_view protocol);

// Confirm: stores everything, hands back drawing id and view, return code 1,
// the host's dialog, then the process ends at once. The session file ends byte
// for byte as after those writes one by one, in two replacements where the
// file allows it: the drawing id and view, then the values with the return
// code in one close of the protocol. When the protocol library
// could not write the values or the return code into the session file, it
// stops there and returns false: the host must not be left with a confirm it
// never got, so the form stays for the user to try again or close.
//
// The recalculation request is answered at start-up (ReadRecalcFlag); a caller
// that had no start-up, such as the headless calculator, asks for it here and
// it is answered in the same replacement as the drawing id and view.
enum class RecalcAnswer { AtStartUp, WithTheValues };
bool FinishAndReturn(SessionState& session, ProtocolLibrary& protocol, StartupSteps& steps,
                     RecalcAnswer recalc = RecalcAnswer::AtStartUp);
// Any other close: return code 0 and the host's dialog; the unload goes on.
void CancelAndReturn(SessionState& session, ProtocolLibrary& protocol, StartupSteps& steps);

} // namespace partcalc
