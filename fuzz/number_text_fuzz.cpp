// Arbitrary text read as a number and formatted back.
#include "util/number_text.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        (void)partcalc::LeadingNumberValue(text);
    } catch (const partcalc::NumberOutOfRange&) {
    }
    for (int decimals : {-1, 0, 3, 6}) {
        const std::string formatted = partcalc::FormatValue(text, decimals);
        // The result never ends with a separator and reads back as a number.
        if (formatted.empty() || formatted.back() == '.' || formatted.back() == ',') {
            std::abort();
        }
        (void)partcalc::LeadingNumberValue(formatted);
    }
    return 0;
}
