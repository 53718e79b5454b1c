#include "caller_buffer.hpp"

#include <cstring>

namespace vokcomm {

CallerBuffer::CallerBuffer(char* buffer) : buffer_(buffer), capacity_(std::strlen(buffer)) {}

void CallerBuffer::write(std::string_view text) {
    const std::string_view fitting = CutToCharacters(text, capacity_);
    std::memcpy(buffer_, fitting.data(), fitting.size());
    buffer_[fitting.size()] = '\0';
}

std::string_view CutToCharacters(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) {
        return text;
    }
    const auto isContinuation = [&](std::size_t i) {
        return (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
    };
    // Step back from the first byte left out to the lead byte of its
    // character; a UTF-8 character has at most three continuation bytes.
    std::size_t start = limit;
    while (start > 0 && limit - start < 3 && isContinuation(start)) {
        --start;
    }
    const bool cutsCharacter = start < limit && static_cast<unsigned char>(text[start]) >= 0xC0;
    // Bytes that are not UTF-8 are cut where the room ends.
    return text.substr(0, cutsCharacter ? start : limit);
}

} // namespace vokcomm
