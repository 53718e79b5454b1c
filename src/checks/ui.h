#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace partcalc {

enum class MessageIcon { Critical, Exclamation, Information, Question };

// Modal messages, the beep and file dialogs: everything that waits for the
// user. The windows implement it; tests record it.
class Ui {
public:
    virtual ~Ui() = default;
    // A modal box with a single OK button under the application's title.
    virtual void ShowMessage(const std::string& text, MessageIcon icon) = 0;
    virtual void Beep() = 0;
};

} // namespace partcalc
