#include "util/trace.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace partcalc {

namespace {
bool TraceEnabled() noexcept {
    static const bool enabled = [] {
        const char* value = std::getenv("PARTCALC_TRACE");
        return value != nullptr && std::strcmp(value, "1") == 0;
    }();
    return enabled;
}
} // namespace

void TraceStep(std::string_view text) noexcept {
    if (!TraceEnabled()) {
        return;
    }
    std::fprintf(stderr, "partcalc: %.*s\n", static_cast<int>(text.size()), text.data());
}

} // namespace partcalc
