// The buffer rule of the host's libraries: a caller hands in a text of blanks,
// and its length is all the room there is. The library writes at most that
// many characters and a terminating NUL, never more.
#pragma once

#include <cstddef>
#include <string_view>

namespace vokcomm {

class CallerBuffer {
public:
    // `buffer` must not be null.
    explicit CallerBuffer(char* buffer);

    std::size_t capacity() const { return capacity_; }
    bool hasRoom() const { return capacity_ > 0; }
    // Writes as much of `text` as fits, without cutting a UTF-8 sequence in
    // half, and a NUL after it. A text that fills the buffer exactly comes
    // back whole.
    void write(std::string_view text);

private:
    char* buffer_;
    std::size_t capacity_;
};

// The longest prefix of `text` of at most `limit` bytes that ends on a
// character boundary of UTF-8.
std::string_view CutToCharacters(std::string_view text, std::size_t limit);

} // namespace vokcomm
