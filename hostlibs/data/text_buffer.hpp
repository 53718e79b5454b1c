// Handing texts to the caller's buffers.
#pragma once

#include <cstdint>
#include <string_view>

namespace vokcbf {

// Copies `text` into a caller's buffer whose capacity is the length of the
// text it arrives with (the caller fills it with blanks): at most that many
// characters and a NUL, never splitting a UTF-8 sequence. CBF_ERR_NULL for a
// null buffer, else CBF_OK.
int16_t putText(char* buffer, std::string_view text);

} // namespace vokcbf
