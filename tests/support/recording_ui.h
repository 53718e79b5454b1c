#pragma once

#include "checks/ui.h"
#include "session/wait_cursor.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace partcalc::testing {

// Records every message box and beep instead of showing them.
class RecordingUi : public Ui {
public:
    void ShowMessage(const std::string& text, MessageIcon icon) override {
        messages.emplace_back(text, icon);
    }
    void Beep() override { ++beeps; }

    std::vector<std::pair<std::string, MessageIcon>> messages;
    int beeps = 0;
};

// A screen pointer that remembers every pointer it was given.
class RecordingCursor : public CursorControl {
public:
    std::int32_t MousePointer() const override { return pointer; }
    void SetMousePointer(std::int32_t value) override {
        pointer = value;
        history.push_back(value);
    }

    std::int32_t pointer = 0;
    std::vector<std::int32_t> history;
};

} // namespace partcalc::testing
