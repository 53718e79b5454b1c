#include "text_buffer.hpp"

#include "vokcbf.h"

#include <cstring>

namespace vokcbf {

int16_t putText(char* buffer, std::string_view text) {
    if (buffer == nullptr) {
        return CBF_ERR_NULL;
    }
    const std::size_t capacity = std::strlen(buffer);
    std::size_t n = text.size();
    if (n > capacity) {
        n = capacity;
        // Back off to the start of a character rather than cut one in two.
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) {
            --n;
        }
    }
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return CBF_OK;
}

} // namespace vokcbf
