// Reading a data file's text into a DataFile. Everything that can be judged
// line by line is judged here; names across sections are resolved when the
// file is compiled.
#pragma once

#include "data_file.hpp"

#include <string>
#include <string_view>
#include <variant>

namespace vokcbf {

// A mistake in a data file, at a line (0 when it concerns the whole file).
struct FileError {
    int line = 0;
    std::string text;
};

// Texts are limited by the host's buffers; longer files are not data files.
inline constexpr std::size_t maxFileBytes = 4 * 1024 * 1024;

std::variant<DataFile, FileError> parseDataFile(std::string_view content, std::string path);

} // namespace vokcbf
