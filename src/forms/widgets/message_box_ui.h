#pragma once

#include "checks/ui.h"

#include <functional>
#include <string>

namespace partcalc {

// Modal message boxes with a single OK button under the application's title,
// and the system beep.
class MessageBoxUi final : public Ui {
public:
    // `applicationTitle` gives the title at the moment a box opens.
    explicit MessageBoxUi(std::function<std::string()> applicationTitle)
        : applicationTitle_(std::move(applicationTitle)) {}

    void ShowMessage(const std::string& text, MessageIcon icon) override;
    void Beep() override;

private:
    std::function<std::string()> applicationTitle_;
};

} // namespace partcalc
