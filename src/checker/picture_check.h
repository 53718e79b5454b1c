#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace partcalc::checker {

// The formats the module's windows read, for the findings that name them.
inline constexpr std::string_view kPictureFormats = "SVG, PNG, JPEG, GIF and BMP";

// Why the module cannot show the file's content as a picture, from its
// signature and header alone; empty when it can. `svg`: the module takes the
// file for a drawing (by its name), else for an image (by its content).
std::optional<std::string> PictureFault(std::string_view content, bool svg);

} // namespace partcalc::checker
