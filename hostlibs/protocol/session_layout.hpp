// Where the library keeps a protocol inside its session file. The host and the
// module keep sections of their own in the same file; these are the only ones
// the library ever writes.
#pragma once

#include <string_view>

namespace vokcomm {

inline constexpr std::string_view kProtocolSection = "Protocol";
inline constexpr std::string_view kDataFileKey = "DataFile";
inline constexpr std::string_view kReturnCodeKey = "ReturnCode";
inline constexpr std::string_view kGlobalDataSection = "GlobalData";
inline constexpr std::string_view kDataParamsSection = "DataParams";

} // namespace vokcomm
