/*
 * Tests how the user directory helpers choose config, cache and runtime folders from HOME, the XDG
 * variables and TMPDIR, and how a runtime folder is checked before use. Each test points these
 * variables at a fresh TempDir so that results can be compared with exact paths.
 */
#include "support/temp_dir.h"
#include "util/user_directories.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace partcalc {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;
using testing::TempDir;

TEST(UserDirectoriesTest, XdgVariablesCountOnlyWhenAbsolute) {
    TempDir home;
    ScopedEnv homeEnv("HOME", home.path().string());
    {
        // A relative XDG_CONFIG_HOME and an empty XDG_CACHE_HOME are both expected to be ignored,
        // falling back to HOME/.config and HOME/.cache.
        ScopedEnv config("XDG_CONFIG_HOME", "relative/config");
        ScopedEnv cache("XDG_CACHE_HOME", "");
        EXPECT_EQ(UserConfigDirectory(), home.path() / ".config" / "partcalc");
        EXPECT_EQ(UserCacheDirectory(), home.path() / ".cache" / "partcalc");
    }
    // These are set only after the inner block closes; absolute values are then used as given,
    // with partcalc appended.
    ScopedEnv config("XDG_CONFIG_HOME", "/somewhere/config");
    ScopedEnv cache("XDG_CACHE_HOME", "/somewhere/cache");
    EXPECT_EQ(UserConfigDirectory(), fs::path("/somewhere/config/partcalc"));
    EXPECT_EQ(UserCacheDirectory(), fs::path("/somewhere/cache/partcalc"));
}

TEST(UserDirectoriesTest, RuntimeFolderIsMadePrivateUnderTheRuntimeDirectory) {
    TempDir runtime;
    ::chmod(runtime.path().c_str(), 0700);
    ScopedEnv env("XDG_RUNTIME_DIR", runtime.path().string());
    const auto directory = UserRuntimeDirectory();
    ASSERT_TRUE(directory);
    EXPECT_EQ(*directory, runtime.path() / "partcalc");
    struct stat status {};
    ASSERT_EQ(::lstat(directory->c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    // A folder that already exists with the right mode is accepted, not refused.
    EXPECT_EQ(UserRuntimeDirectory(), directory); // the second call takes the same
}

TEST(UserDirectoriesTest, WithoutARuntimeDirectoryAFolderOfTheUserInTempIsTaken) {
    TempDir temp;
    ScopedEnv tmp("TMPDIR", temp.path().string());
    // An empty XDG_RUNTIME_DIR counts as unset, so the folder goes under TMPDIR, named after the
    // effective user id (for uid 1000, partcalc-1000).
    ScopedEnv runtime("XDG_RUNTIME_DIR", "");
    const auto directory = UserRuntimeDirectory();
    ASSERT_TRUE(directory);
    EXPECT_EQ(*directory, temp.path() / ("partcalc-" + std::to_string(::geteuid())));
}

TEST(UserDirectoriesTest, APlantedOrOpenFolderIsRefused) {
    TempDir temp;
    ScopedEnv tmp("TMPDIR", temp.path().string());
    ScopedEnv runtime("XDG_RUNTIME_DIR", "");
    const fs::path ours = temp.path() / ("partcalc-" + std::to_string(::geteuid()));
    const fs::path elsewhere = temp.path() / "elsewhere";
    fs::create_directory(elsewhere);
    // A symlink at the expected name is refused even though it leads to a real directory.
    fs::create_directory_symlink(elsewhere, ours);
    std::string error;
    EXPECT_FALSE(UserRuntimeDirectory(&error));
    EXPECT_NE(error.find("not a folder"), std::string::npos) << error;

    fs::remove(ours);
    fs::create_directory(ours);
    ::chmod(ours.c_str(), 0777);
    EXPECT_FALSE(UserRuntimeDirectory(&error));
    EXPECT_NE(error.find("others may write"), std::string::npos) << error;
}

TEST(UserDirectoriesTest, EnsurePrivateDirectoryMakesMissingParents) {
    TempDir base;
    const fs::path deep = base.path() / "a" / "b" / "partcalc";
    std::string error;
    ASSERT_TRUE(EnsurePrivateDirectory(deep, &error)) << error;
    EXPECT_TRUE(fs::is_directory(deep));
    // Calling again on the now existing path must also succeed.
    EXPECT_TRUE(EnsurePrivateDirectory(deep, &error)) << error;
}

} // namespace
} // namespace partcalc
