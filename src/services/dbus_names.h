#pragma once

namespace partcalc::dbus {

// The host's automation objects on the session bus, named as their classes.
inline constexpr const char* kHostService = "Tessaron.CBase";
inline constexpr const char* kHostPath = "/CBase";
inline constexpr const char* kHostInterface = "Tessaron.CBase";

inline constexpr const char* kCalcServerService = "VokCalcSrv.OleCalcServer";
inline constexpr const char* kCalcServerPath = "/OleCalcServer";
inline constexpr const char* kCalcServerInterface = "VokCalcSrv.OleCalcServer";

// A hung host must never freeze the form for longer than this.
inline constexpr int kCallTimeoutMs = 2000;

} // namespace partcalc::dbus
