#pragma once

#include "util/trace.h"

#include <exception>
#include <string>
#include <string_view>

namespace partcalc {

// Continue-on-failure: a step that fails is skipped, and only the trace hook
// hears of it.
template <typename Step> void RunStep(std::string_view name, Step&& step) {
    try {
        step();
    } catch (const std::exception& error) {
        TraceStep(std::string(name) + " failed: " + error.what());
    } catch (...) {
        TraceStep(std::string(name) + " failed");
    }
}

} // namespace partcalc
