#include "session/startup_steps.h"
#include "session/wait_cursor.h"
#include "support/temp_dir.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace partcalc {
namespace {

class RecordingCursor : public CursorControl {
public:
    std::int32_t current = 0;
    std::vector<std::int32_t> set;
    std::int32_t MousePointer() const override { return current; }
    void SetMousePointer(std::int32_t pointer) override {
        current = pointer;
        set.push_back(pointer);
    }
};

TEST(CWaitCursor, RestoresThePointerOfItsCreationHoweverTheCallerLeaves) {
    RecordingCursor screen;
    screen.current = 3;
    {
        CWaitCursor wait(screen);
        wait.SetCursor(kHourglass);
        EXPECT_EQ(screen.current, kHourglass);
    }
    EXPECT_EQ(screen.current, 3);

    screen.current = 5;
    try {
        CWaitCursor wait(screen);
        wait.SetCursor(kHourglass);
        screen.current = 7; // someone else changed it meanwhile
        throw std::runtime_error("the caller leaves by an error");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(screen.current, 5);
    EXPECT_EQ(screen.set, (std::vector<std::int32_t>{kHourglass, 3, kHourglass, 5}));
}

TEST(EndProcessAtOnceDeathTest, ClosesFilesBeforeItEnds) {
    testing::TempDir dir;
    const auto file = dir.path() / "written.txt";
    EXPECT_EXIT(
        {
            std::FILE* out = std::fopen(file.c_str(), "w");
            std::fputs("every value", out); // still in the stdio buffer
            EndProcessAtOnce(3);
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_EQ(testing::ReadFile(file), "every value");
}

} // namespace
} // namespace partcalc
