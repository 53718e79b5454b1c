// What the store loop writes in round N, shared with the tests that check it.
// Every text has a fixed width, so every complete state of a file has the same
// size and a torn one stands out.
#pragma once

#include "util/ini_document.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace partcalc::faults {

// The host's part of a session file, written the way a person would: a remark,
// CR LF, odd spacing, a blank line and a quoted value. Its Id is as wide as a
// round's text.
inline const std::string kHostText = "; prepared by the host\r\n"
                                     "[Acad]\r\n"
                                     "Id=000000\r\n"
                                     "ReCalc = 1\r\n"
                                     "\r\n"
                                     "[Main]\r\n"
                                     "View=Top\r\n"
                                     "[Custom]\r\n"
                                     "Note=\"  keep me  \"\r\n";

inline constexpr std::string_view kValuesSection = "Values";
inline constexpr std::string_view kRoundKey = "Round";

inline std::string RoundText(int round) {
    char text[16];
    std::snprintf(text, sizeof text, "%06d", round);
    return text;
}

inline std::string ParamKey(int i) {
    return "p" + std::to_string(i);
}

inline std::string ParamValue(int round, int i) {
    char text[32];
    std::snprintf(text, sizeof text, "R%06d-%04d", round, i);
    return text;
}

inline std::int32_t ReturnCodeOf(int round) {
    return 1'000'000 + round;
}

inline void SetRound(IniDocument& document, int round, int keys) {
    for (int i = 1; i <= keys; ++i) {
        document.Set(kValuesSection, ParamKey(i), ParamValue(round, i));
    }
    document.Set(kValuesSection, kRoundKey, RoundText(round));
}

inline std::string HostKey(int i) {
    return "h" + std::to_string(i);
}

inline std::string ModuleKey(int round) {
    return "m" + std::to_string(round);
}

} // namespace partcalc::faults
