#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

namespace partcalc::host {

// The calculation server's copy: every value of the clipboard protocol (its
// data file, standard, language and data parameters) goes into the target
// protocol, and the clipboard's [Returns] UsedLinkage names the target.
// 1 when values were transferred; 0 when the clipboard holds none or a name
// could leave the temp directory.
std::int32_t CopyClipboardInto(const std::filesystem::path& tempDirectory,
                               const std::string& clipProtocol, const std::string& target);

} // namespace partcalc::host
