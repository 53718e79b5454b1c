/*
 * Checks that a wait cursor puts back the pointer it found when it was made, whether its scope
 * ends normally or an exception unwinds it. It also checks that ending the process at once still
 * gets buffered stdio output into the file.
 */
#include "session/startup_steps.h"
#include "session/wait_cursor.h"
#include "support/recording_ui.h"
#include "support/temp_dir.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace partcalc {
namespace {

TEST(CWaitCursor, RestoresThePointerOfItsCreationHoweverTheCallerLeaves) {
    testing::RecordingCursor screen;
    screen.pointer = 3;
    {
        CWaitCursor wait(screen);
        wait.SetCursor(kHourglass);
        EXPECT_EQ(screen.pointer, kHourglass);
    }
    EXPECT_EQ(screen.pointer, 3);

    screen.pointer = 5;
    try {
        CWaitCursor wait(screen);
        wait.SetCursor(kHourglass);
        // This writes the field directly and skips SetMousePointer, so the restore must go back to
        // 5, the value read at construction, and not to 7.
        screen.pointer = 7; // someone else changed it meanwhile
        throw std::runtime_error("the caller leaves by an error");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(screen.pointer, 5);
    // The direct write of 7 never reached SetMousePointer, so it is absent from the history: one
    // hourglass and one restore per scope.
    EXPECT_EQ(screen.history, (std::vector<std::int32_t>{kHourglass, 3, kHourglass, 5}));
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
    // The child left the file open with its text only in the stdio buffer, so the parent finds it
    // only if EndProcessAtOnce closed open streams before exiting with 3.
    EXPECT_EQ(testing::ReadFile(file), "every value");
}

} // namespace
} // namespace partcalc
