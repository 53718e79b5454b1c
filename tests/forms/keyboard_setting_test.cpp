#include "forms/model/keyboard_setting.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace partcalc {
namespace {

TEST(KeyboardSetting, OnlyAOneMakesEnterMoveToTheNextRow) {
    testing::TempDir dir;
    const auto file = dir.path() / "calc.ini";
    EXPECT_FALSE(EnterMovesToNextRow(file)); // no file
    const struct {
        const char* text;
        bool moves;
    } cases[] = {
        {"[Font]\nSize=8\n", false},
        {"[Keyboard]\nEnterNextRow=1\n", true},
        {"[keyboard]\nenternextrow = 1 \n", true},
        {"[Keyboard]\nEnterNextRow=0\n", false},
        {"[Keyboard]\nEnterNextRow=\n", false},
        {"[Keyboard]\nEnterNextRow=yes\n", false},
        {"[Results]\nEnterNextRow=1\n", false},
    };
    for (const auto& c : cases) {
        testing::WriteFile(file, c.text);
        EXPECT_EQ(EnterMovesToNextRow(file), c.moves) << c.text;
    }
}

} // namespace
} // namespace partcalc
