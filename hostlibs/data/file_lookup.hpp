// Finding a file the way catalogue paths are meant on a case-sensitive file system.
#pragma once

#include <optional>
#include <string>

namespace vokcbf {

// The path itself when it names a regular file; otherwise the file in the same
// directory whose name equals the path's file name ignoring letter case.
std::optional<std::string> findFileIgnoringCase(const std::string& path);

} // namespace vokcbf
