#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace partcalc {

// A record of numbers (seven bits a byte, low first) and length-counted texts, as the catalogue
// cache stores it.
class ByteWriter {
public:
    void Number(std::uint64_t value);
    void Text(std::string_view text);

    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
};

// Reads what ByteWriter wrote. Any read past the end, or a text longer than
// what is left, fails the reader for good: a damaged record ends in a failed
// reader, never in a read outside it.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : rest_(bytes) {}

    std::optional<std::uint64_t> Number();
    std::optional<std::string> Text();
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
    std::string_view rest_;
    bool failed_ = false;
};

// A 64-bit checksum of `bytes`, to find damage (not a defence against anyone
// who may write the file).
std::uint64_t Checksum(std::string_view bytes);

} // namespace partcalc
