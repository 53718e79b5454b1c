#include "catalog/byte_stream.h"

#include <cstring>

namespace partcalc {

void ByteWriter::Number(std::uint64_t value) {
    // Seven bits a byte, low first: most numbers here are lengths below 128.
    while (value >= 0x80) {
        bytes_.push_back(static_cast<char>((value & 0x7F) | 0x80));
        value >>= 7;
    }
    bytes_.push_back(static_cast<char>(value));
}

void ByteWriter::Text(std::string_view text) {
    Number(text.size());
    bytes_.append(text);
}

std::optional<std::uint64_t> ByteReader::Number() {
    std::uint64_t value = 0;
    for (int shift = 0; !failed_ && shift < 64 && !rest_.empty(); shift += 7) {
        const auto byte = static_cast<unsigned char>(rest_.front());
        rest_.remove_prefix(1);
        value |= static_cast<std::uint64_t>(byte & 0x7F) << shift;
        if ((byte & 0x80) == 0) {
            return value;
        }
    }
    failed_ = true;
    return std::nullopt;
}

std::optional<std::string> ByteReader::Text() {
    const auto size = Number();
    if (!size || *size > rest_.size()) {
        failed_ = true;
        return std::nullopt;
    }
    std::string text(rest_.substr(0, static_cast<std::size_t>(*size)));
    rest_.remove_prefix(static_cast<std::size_t>(*size));
    return text;
}

std::uint64_t Checksum(std::string_view bytes) {
    // Eight bytes a step, each step mixed so that a changed, moved or missing
    // byte changes the sum.
    constexpr std::uint64_t kPrime = 0x100000001B3ULL;
    std::uint64_t sum = 0xCBF29CE484222325ULL ^ bytes.size();
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, bytes.data() + i, 8);
        sum = (sum ^ word) * kPrime;
        sum ^= sum >> 29;
    }
    for (; i < bytes.size(); ++i) {
        sum = (sum ^ static_cast<unsigned char>(bytes[i])) * kPrime;
    }
    return sum ^ (sum >> 32);
}

} // namespace partcalc
