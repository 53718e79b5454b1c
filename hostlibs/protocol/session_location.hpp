// Where a protocol's session file lies: found exactly as the module finds it,
// so the library, the module and the host agree on one file.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace vokcomm {

// Tessaron.INI [DataBases] Temp, else the system's temp directory; one
// trailing '/' removed.
std::string TempDirectory();

// The name under which a protocol is known: blanks around it removed, upper
// case. None when the name is blank or could leave the temp directory.
std::optional<std::string> ProtocolKey(std::string_view name);

// TEMP/<KEY>.tmp
std::filesystem::path SessionFilePath(std::string_view tempDirectory, std::string_view key);

} // namespace vokcomm
