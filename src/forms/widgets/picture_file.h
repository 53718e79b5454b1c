#pragma once

#include <QByteArray>
#include <QImage>
#include <filesystem>
#include <optional>

namespace partcalc {

// The bytes of a picture file of the installation. Only a regular file is
// read and the open never blocks, so a FIFO or device named as a picture is
// a picture that is not there.
std::optional<QByteArray> ReadPictureFile(const std::filesystem::path& file);

// A raster picture read from such a file; a null image when there is none.
QImage ReadImageFile(const std::filesystem::path& file);

} // namespace partcalc
