#include "support/temp_dir.h"
#include "util/file_paths.h"

#include <gtest/gtest.h>

namespace partcalc {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;
using testing::WriteFile;

class NameResolutionTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(dir.path() / "Data" / "CBF");
        WriteFile(dir.path() / "Data" / "CBF" / "Bolt.BMP", "");
        WriteFile(dir.path() / "Data" / "CBF" / "pin.bmp", "");
        WriteFile(dir.path() / "Data" / "CBF" / "PIN.bmp", "");
    }
    TempDir dir;
};

TEST_F(NameResolutionTest, MissingPartsAreMatchedIgnoringCaseOneByOne) {
    struct Case {
        const char* asked;
        const char* found;
    };
    const Case cases[] = {
        {"Data/CBF/Bolt.BMP", "Data/CBF/Bolt.BMP"}, // exact
        {"data/cbf/bolt.bmp", "Data/CBF/Bolt.BMP"}, // every part by its folder
        {"DATA/CBF/pin.bmp", "Data/CBF/pin.bmp"},   // an exact name wins over another case
        {"data/cbf/nut.bmp", "Data/CBF/nut.bmp"},   // the missing file keeps its name
        {"data/other/bolt.bmp", "Data/other/bolt.bmp"},
    };
    CaseInsensitiveResolver resolver; // one listing per folder for all names
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        const fs::path expected = dir.path() / c.found;
        EXPECT_EQ(ResolveCaseInsensitive(dir.path() / c.asked), expected);
        EXPECT_EQ(resolver.Resolve(dir.path() / c.asked), expected);
    }
}

TEST_F(NameResolutionTest, TheResolverSeesNewFilesUnderTheirExactNameOnly) {
    CaseInsensitiveResolver resolver;
    const fs::path folder = dir.path() / "Data" / "CBF";
    EXPECT_EQ(resolver.Resolve(folder / "flange.bmp"), folder / "flange.bmp");
    WriteFile(folder / "Flange.bmp", "");
    WriteFile(folder / "washer.bmp", "");
    EXPECT_EQ(resolver.Resolve(folder / "washer.bmp"), folder / "washer.bmp");
    EXPECT_EQ(resolver.Resolve(folder / "flange.bmp"), folder / "flange.bmp");
    // A name resolved on its own reads the folder again.
    EXPECT_EQ(ResolveCaseInsensitive(folder / "flange.bmp"), folder / "Flange.bmp");
}

} // namespace
} // namespace partcalc
