#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace partcalc {

// A record of numbers (seven bits a byte, low first) and length-counted texts, as the catalogue
// cache stores it.
class ByteWriter {
public:
    void Number(std::uint64_t value) {
        if (value < 0x80 && size_ < buffer_.size()) {
            buffer_[size_++] = static_cast<char>(value);
        } else {
            LongNumber(value);
        }
    }
    void Text(std::string_view text) {
        Number(text.size());
        Raw(text);
    }
    // Bytes without their length: the reader must know it.
    void Raw(std::string_view bytes) {
        if (!bytes.empty()) {
            std::memcpy(Room(bytes.size()), bytes.data(), bytes.size());
        }
    }

    std::string_view Bytes() const { return std::string_view(buffer_).substr(0, size_); }

private:
    void LongNumber(std::uint64_t value);
    // Room for `more` bytes at size_; the buffer doubles, so a record of
    // short texts costs no reallocation per text.
    char* Room(std::size_t more) {
        if (buffer_.size() - size_ < more) {
            Grow(more);
        }
        char* at = buffer_.data() + size_;
        size_ += more;
        return at;
    }
    void Grow(std::size_t more);

    std::string buffer_;
    std::size_t size_ = 0;
};

// Reads what ByteWriter wrote. Any read past the end, or a text longer than
// what is left, fails the reader for good: a damaged record ends in a failed
// reader, never in a read outside it.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : rest_(bytes) {}

    std::optional<std::uint64_t> Number() {
        // Most numbers are lengths below 128: one byte.
        if (!failed_ && !rest_.empty() && static_cast<unsigned char>(rest_.front()) < 0x80) {
            const auto value = static_cast<unsigned char>(rest_.front());
            rest_.remove_prefix(1);
            return value;
        }
        return LongNumber();
    }
    std::optional<std::string> Text();
    // The next text, without a copy; valid while the bytes are.
    std::optional<std::string_view> View();
    // The next `size` bytes, without a copy.
    std::optional<std::string_view> Raw(std::uint64_t size);
    // A number that fits in T; fails the reader otherwise.
    template <typename T> std::optional<T> Bounded(std::uint64_t most) {
        const auto value = Number();
        if (!value || *value > most) {
            failed_ = true;
            return std::nullopt;
        }
        return static_cast<T>(*value);
    }

    bool Failed() const { return failed_; }
    bool AtEnd() const { return !failed_ && rest_.empty(); }
    // What is left to read.
    std::string_view Rest() const { return rest_; }

private:
    std::optional<std::uint64_t> LongNumber();

    std::string_view rest_;
    bool failed_ = false;
};

// A 64-bit checksum of `bytes`, to find damage (not a defence against anyone
// who may write the file).
std::uint64_t Checksum(std::string_view bytes);

} // namespace partcalc
