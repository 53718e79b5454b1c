#pragma once

#include <cstdint>

namespace partcalc {

// The screen's mouse pointer, as the windows provide it.
class CursorControl {
public:
    virtual ~CursorControl() = default;
    virtual std::int32_t MousePointer() const = 0;
    virtual void SetMousePointer(std::int32_t pointer) = 0;
};

inline constexpr std::int32_t kHourglass = 11;

// Remembers the pointer at creation and puts it back at the end of its life,
// however the caller leaves.
class CWaitCursor {
public:
    explicit CWaitCursor(CursorControl& screen)
        : screen_(screen), SavedPointer(screen.MousePointer()) {}
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    ~CWaitCursor() { Restore(); }

    void SetCursor(std::int32_t nPointer) { screen_.SetMousePointer(nPointer); }
    void Restore() { screen_.SetMousePointer(SavedPointer); }

private:
    CursorControl& screen_;
    std::int32_t SavedPointer;
};

// For runs without a screen.
class NoCursor final : public CursorControl {
public:
    std::int32_t MousePointer() const override { return pointer_; }
    void SetMousePointer(std::int32_t pointer) override { pointer_ = pointer; }

private:
    std::int32_t pointer_ = 0;
};

} // namespace partcalc
