#pragma once

// The host libraries' calls in the order they were made, read from the
// misbehaving stand-in's log, for tests of what confirm and the results pane
// ask of the libraries.
#include "form_fixture.h"
#include "misbehave_control.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <string_view>
#include <vector>

namespace partcalc::testing {

// One call a line, the contents of blank-filled buffers cut off; only the
// calls whose names start with `prefix` ("Cbf_", "Com_", or all).
inline std::vector<std::string> LoggedCalls(const std::string& log, std::string_view prefix = {}) {
    std::vector<std::string> calls;
    for (std::size_t start = 0; start < log.size();) {
        const auto end = log.find('\n', start);
        std::string line = log.substr(start, end - start);
        if (line.starts_with(prefix)) {
            if (const auto bracket = line.find('['); bracket != std::string::npos) {
                line = line.substr(0, bracket) + "...";
            }
            calls.push_back(line);
        }
        start = end == std::string::npos ? log.size() : end + 1;
    }
    return calls;
}

// A form over the stand-in libraries with a session that names a standard,
// a language and a data handle.
class LibraryCallOrderTest : public ::testing::Test {
protected:
    MisbehaveControl control{std::filesystem::path(PARTCALC_MISBEHAVE_LIBRARY)};
    FormFixture f{std::filesystem::path(PARTCALC_MISBEHAVE_LIBRARY),
                  std::filesystem::path(PARTCALC_MISBEHAVE_LIBRARY)};

    void SetUp() override {
        f.session.Standard = "DIN";
        f.session.Language = "de";
        f.session.DataHandle = 3;
    }
};

} // namespace partcalc::testing
