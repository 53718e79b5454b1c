#include "catalog/byte_stream.h"

#include <algorithm>
#include <cstring>

namespace partcalc {

void ByteWriter::Grow(std::size_t more) {
    buffer_.resize(std::max(2 * buffer_.size(), size_ + more + 4096));
}

void ByteWriter::LongNumber(std::uint64_t value) {
    // Seven bits a byte, low first: most numbers here are lengths below 128.
    char bytes[10];
    std::size_t n = 0;
    while (value >= 0x80) {
        bytes[n++] = static_cast<char>((value & 0x7F) | 0x80);
        value >>= 7;
    }
    bytes[n++] = static_cast<char>(value);
    std::memcpy(Room(n), bytes, n);
}

std::optional<std::uint64_t> ByteReader::LongNumber() {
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

std::optional<std::string_view> ByteReader::View() {
    const auto size = Number();
    return size ? Raw(*size) : std::nullopt;
}

std::optional<std::string_view> ByteReader::Raw(std::uint64_t size) {
    if (failed_ || size > rest_.size()) {
        failed_ = true;
        return std::nullopt;
    }
    const std::string_view bytes = rest_.substr(0, static_cast<std::size_t>(size));
    rest_.remove_prefix(static_cast<std::size_t>(size));
    return bytes;
}

std::optional<std::string> ByteReader::Text() {
    const auto text = View();
    return text ? std::optional<std::string>(*text) : std::nullopt;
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
