#include "checker/picture_check.h"

#include <array>
#include <cstdint>

namespace partcalc::checker {

namespace {

std::uint32_t Little(std::string_view bytes, std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = size; i > 0; --i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i - 1]);
    }
    return value;
}

std::uint32_t Big(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

bool StartsWith(std::string_view content, std::string_view signature) {
    return content.substr(0, signature.size()) == signature;
}

// The header fields the image reader refuses; the pixels themselves are
// only measured against the file's length.
std::optional<std::string> BmpFault(std::string_view c) {
    constexpr std::size_t kFileHeader = 14;
    if (c.size() < kFileHeader + 12) {
        return "the BMP file ends inside its header";
    }
    const std::uint32_t dataOffset = Little(c, 10, 4);
    const std::uint32_t headerSize = Little(c, 14, 4);
    constexpr std::array<std::uint32_t, 7> kHeaders = {12, 40, 52, 56, 64, 108, 124};
    bool knownHeader = false;
    for (const std::uint32_t h : kHeaders) {
        knownHeader = knownHeader || h == headerSize;
    }
    if (!knownHeader || c.size() < kFileHeader + headerSize) {
        return "the BMP header is damaged (header size " + std::to_string(headerSize) + ")";
    }
    const bool core = headerSize == 12;
    // A negative height stores the rows top down.
    const std::int64_t width = core ? std::int64_t{Little(c, 18, 2)}
                                    : std::int64_t{static_cast<std::int32_t>(Little(c, 18, 4))};
    std::int64_t height = core ? std::int64_t{Little(c, 20, 2)}
                               : std::int64_t{static_cast<std::int32_t>(Little(c, 22, 4))};
    const std::uint32_t planes = Little(c, core ? 22 : 26, 2);
    const std::uint32_t bits = Little(c, core ? 24 : 28, 2);
    const std::uint32_t compression = core ? 0 : Little(c, 30, 4);
    if (width <= 0 || height == 0 || planes != 1) {
        return "the BMP header gives no picture (" + std::to_string(width) + " x " +
               std::to_string(height) + " pixels, " + std::to_string(planes) + " planes)";
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) {
        return "the BMP has " + std::to_string(bits) +
               " bits a pixel; 1, 4, 8, 16, 24 and 32 are read";
    }
    // 0 plain, 1 and 2 run-length for 8 and 4 bits, 3 bit fields.
    const bool compressionFits = compression == 0 || (compression == 1 && bits == 8) ||
                                 (compression == 2 && bits == 4) ||
                                 (compression == 3 && (bits == 16 || bits == 32));
    if (!compressionFits) {
        return "the BMP's compression " + std::to_string(compression) + " with " +
               std::to_string(bits) + " bits a pixel cannot be read; save it uncompressed";
    }
    height = height < 0 ? -height : height;
    if (compression == 0 || compression == 3) {
        const std::uint64_t stride = ((static_cast<std::uint64_t>(width) * bits + 31) / 32) * 4;
        if (dataOffset > c.size() ||
            stride * static_cast<std::uint64_t>(height) > c.size() - dataOffset) {
            return "the BMP file is cut short: its " + std::to_string(width) + " x " +
                   std::to_string(height) + " pixels need more bytes than it has";
        }
    } else if (dataOffset >= c.size()) {
        return "the BMP file is cut short before its pixels";
    }
    return std::nullopt;
}

std::optional<std::string> PngFault(std::string_view c) {
    // Signature, then the IHDR chunk: length, name, width, height.
    if (c.size() < 8 + 8 + 13 || c.substr(12, 4) != "IHDR") {
        return "the PNG file has no header chunk";
    }
    if (Big(c, 16) == 0 || Big(c, 20) == 0) {
        return "the PNG header gives no picture (width or height 0)";
    }
    if (c.find("IDAT") == std::string_view::npos) {
        return "the PNG file holds no pixel data";
    }
    if (c.find("IEND") == std::string_view::npos) {
        return "the PNG file is cut short (no end chunk)";
    }
    return std::nullopt;
}

std::optional<std::string> JpegFault(std::string_view c) {
    if (c.size() < 4 || c.substr(c.size() - 2) != "\xFF\xD9") {
        return "the JPEG file is cut short (no end marker)";
    }
    return std::nullopt;
}

std::optional<std::string> GifFault(std::string_view c) {
    if (c.size() < 13 || Little(c, 6, 2) == 0 || Little(c, 8, 2) == 0) {
        return "the GIF header gives no picture";
    }
    return std::nullopt;
}

std::optional<std::string> SvgFault(std::string_view c) {
    if (StartsWith(c, "\x1F\x8B")) {
        return std::nullopt; // compressed drawing: the header is all one can see
    }
    const auto svg = c.find("<svg");
    if (svg == std::string_view::npos) {
        return "the file holds no <svg> drawing";
    }
    if (c.find("</svg>") == std::string_view::npos && c.find("/>", svg) == std::string_view::npos) {
        return "the drawing is cut short (no </svg>)";
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string> PictureFault(std::string_view content, bool svg) {
    if (content.empty()) {
        return "the file is empty";
    }
    if (svg) {
        return SvgFault(content);
    }
    if (StartsWith(content, "BM")) {
        return BmpFault(content);
    }
    if (StartsWith(content, "\x89PNG\r\n\x1A\n")) {
        return PngFault(content);
    }
    if (StartsWith(content, "\xFF\xD8\xFF")) {
        return JpegFault(content);
    }
    if (StartsWith(content, "GIF87a") || StartsWith(content, "GIF89a")) {
        return GifFault(content);
    }
    return "the file is in none of the formats the module reads (" + std::string(kPictureFormats) +
           ")";
}

} // namespace partcalc::checker
