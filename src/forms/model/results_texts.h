#pragma once

#include "session/message_table.h"

#include <string>
#include <string_view>

namespace partcalc {

// A text of the results pane: its number in the message file and the English
// text shown when an older message file lacks it.
struct ResultsText {
    int number;
    std::string_view fallback;
};

inline constexpr ResultsText kResultsTitle{40, "Results"};
inline constexpr ResultsText kCheckPassed{41, "Checked, every proof passes."};
inline constexpr ResultsText kEveryProofPasses{42, "Every proof passes."};
inline constexpr ResultsText kNoValue{43, "The data library gives no value."};
inline constexpr ResultsText kCannotJudge{44, "Proof |1 cannot be judged with these entries."};
inline constexpr ResultsText kFailingProofs{45, "Proofs that fail"};
// What the buttons do, for screen readers.
inline constexpr ResultsText kConfirmDescription{
    46, "Checks the entries and hands every value to the host"};
inline constexpr ResultsText kCheckDescription{47, "Runs the proofs on the entries"};
inline constexpr ResultsText kExtenderDescription{48, "Sets parameters from the others"};
// The pane's context menu: copy the selected rows or all of them as text.
inline constexpr ResultsText kCopyRows{49, "&Copy"};
inline constexpr ResultsText kCopyAllRows{50, "Copy &all results"};

std::string TextOf(const MessageTable& messages, ResultsText text);
// The text with |1 replaced by the argument.
std::string TextOf(const MessageTable& messages, ResultsText text, std::string_view argument);

} // namespace partcalc
