#pragma once

#include "session/message_table.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace partcalc {

// One line of the message file that defines an entry.
struct MessageLine {
    std::int16_t number = 0;
    std::string text;
};

// A line that ends the reading of the message file: an empty text or a number
// outside 0..32760.
class MessageFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The message file beside the executable, named after it.
std::filesystem::path MessageFilePath();

// Reads the message file into the table. A failing line stops the reading and
// keeps what was read before it; the failure goes to the trace hook.
void LoadMessages(MessageTable& table, const std::filesystem::path& file);

// No entry for a line without a colon; throws MessageFileError for a line that
// must end the reading.
std::optional<MessageLine> ParseMessageLine(std::string_view line);

std::string MessageText(const MessageTable& table, int number, std::string_view defaultValue = "");

// The numbers of the texts the module itself shows. The menus' numbers stand
// in the menu table, the results pane's in results_texts.h; every other number
// of the file belongs to the catalogues (proof messages, extender captions).
inline constexpr int kTitleMessage = 0;
inline constexpr int kCheckMessage = 1;
inline constexpr int kRecalculateMessage =
    2; // the confirm button when the host asks to recalculate
inline constexpr int kAcceptMessage = 3;
inline constexpr int kNoSheetListMessage = 17;
inline constexpr int kParametersMessage = 18;
inline constexpr int kYesMessage = 34; // the items of a yes/no list
inline constexpr int kNoMessage = 35;
// Shown when confirming could not hand the values to the host (its session
// file could not be written). The text in code stands in when the message
// file lacks it, since an empty box would leave the user guessing.
inline constexpr int kNotHandedMessage = 19;
inline constexpr std::string_view kNotHandedText =
    "The values could not be handed to the host. Try again, or close the window.";

// Shown when a row holds an entry that the form does not hand on (a value from
// the host or a file that is not an item of its list, not one clean number, not
// yes or no): |1 is the row's label, |2 its entry.
inline constexpr int kRefusedEntryMessage = 20;
inline constexpr std::string_view kRefusedEntryText = "|1 does not take the entry \"|2\".";

// The message a reference such as "45;l1;d" names, with |1, |2, ... replaced
// by its arguments; the default when that message is empty or anything fails.
std::string ComposeMessage(const MessageTable& table, std::string_view reference,
                           std::string_view defaultValue = "");

using PlaceholderPairs = std::vector<std::pair<std::string, std::string>>;

// The table's text with each (placeholder, replacement) pair applied in order.
// Empty optional when the number lies outside the table.
std::optional<std::string> FillMessage(const MessageTable& table, int number,
                                       const PlaceholderPairs& pairs = {});

// Piece `index` (from 0) of the text split at the separator, trimmed; the
// last piece is the rest of the text; past the last piece, the empty text.
std::string GetPiece(std::string_view text, int index, std::string_view separator);

// "1" when the text is the yes text (message 34) ignoring case, else "0".
std::string BoolTextToFlag(const MessageTable& table, std::string_view text);
// The yes text (message 34) for "1", the no text (message 35) for anything else.
std::string FlagToBoolText(const MessageTable& table, std::string_view text);

// " : " and the running-instance number kept in calc.ini [Tasks] under the
// program's name; every call writes the counter back.
std::string TaskSuffix(const std::filesystem::path& calcIni, std::string_view programName,
                       bool anotherInstanceRunning);

// An error raised by the module itself.
class AppError : public std::runtime_error {
public:
    AppError(std::int32_t number, std::string source, const std::string& description)
        : std::runtime_error(description), number_(number), source_(std::move(source)) {}
    std::int32_t number() const { return number_; }
    const std::string& source() const { return source_; }

private:
    std::int32_t number_;
    std::string source_;
};

inline constexpr std::int32_t kObjectErrorBase = -2147221504; // 0x80040000

std::string ErrorText(std::int32_t number);
[[noreturn]] void RaiseAppError(std::int32_t number, std::string source);

} // namespace partcalc
