#pragma once

#include "session/wait_cursor.h"

namespace partcalc {

// The screen's mouse pointer as the application's override cursor: 0 is the
// default pointer of each window, 11 the hourglass.
class OverrideCursor final : public CursorControl {
public:
    OverrideCursor() = default;
    OverrideCursor(const OverrideCursor&) = delete;
    OverrideCursor& operator=(const OverrideCursor&) = delete;
    ~OverrideCursor() override;

    std::int32_t MousePointer() const override { return pointer_; }
    void SetMousePointer(std::int32_t pointer) override;

private:
    std::int32_t pointer_ = 0;
    bool overriding_ = false;
};

} // namespace partcalc
