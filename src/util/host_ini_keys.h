#pragma once

#include <string_view>

namespace partcalc {

// The host's ini file in the profile directory, and the keys of it that the
// module, the checker, the protocol library and the host simulator share.
inline constexpr std::string_view kHostIni = "Tessaron.INI";
inline constexpr std::string_view kDataBasesSection = "DataBases";
inline constexpr std::string_view kDataDirectoryKey = "VokData";
inline constexpr std::string_view kTempDirectoryKey = "Temp";
inline constexpr std::string_view kClipProtocolKey = "VokClip";

} // namespace partcalc
