#include "support/temp_dir.h"
#include "util/settings_layers.h"

#include <gtest/gtest.h>

namespace partcalc {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;
using testing::TempDir;
using testing::WriteFile;

// A program folder, a site folder and a user's config home of the test's own.
struct Layers {
    TempDir dir;
    fs::path program = dir.path() / "program";
    fs::path site = dir.path() / "etc";
    fs::path user = dir.path() / "config" / "partcalc";
    ScopedEnv siteEnv{"PARTCALC_SITE_CONFIG", site.string()};
    ScopedEnv userEnv{"XDG_CONFIG_HOME", (dir.path() / "config").string()};
    Layers() {
        fs::create_directories(program);
        fs::create_directories(site);
        fs::create_directories(user);
    }
};

TEST(CalcIniLayers, UserOverSiteOverProgramFolder) {
    Layers l;
    WriteFile(l.program / "CALC.INI", "[Font]\nName=Packaged\nSize=9\nBold=True\n[Results]\n"
                                      "Pane=1\n");
    WriteFile(l.site / "calc.ini", "[Font]\nName=Site\nSize=10\n");
    WriteFile(l.user / "calc.ini", "[Font]\nName=Mine\n[Results]\nPane=\n");
    const LayeredIni ini = CalcIniLayers(l.program);
    struct Case {
        const char* section;
        const char* key;
        const char* expected;
    };
    const Case cases[] = {
        {"Font", "Name", "Mine"},    // the user's wins
        {"Font", "Size", "10"},      // the site's over the packaged default
        {"Font", "Bold", "True"},    // only the program folder has it; found ignoring case
        {"Results", "Pane", ""},     // an empty value is a value
        {"Font", "Italic", "dflt"},  // nobody has it
        {"Nowhere", "Name", "dflt"}, // nor the section
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ini.Read(c.section, c.key, "dflt"), c.expected) << c.section << "." << c.key;
    }
}

TEST(CalcIniLayers, MissingOrBrokenLayersFallThrough) {
    Layers l;
    fs::remove_all(l.user);
    fs::create_directories(l.site / "calc.ini"); // a folder where the file should be
    WriteFile(l.program / "calc.ini", "no key here\n[Font]\nSize=11\n");
    const LayeredIni ini = CalcIniLayers(l.program);
    EXPECT_EQ(ini.Read("Font", "Size", "8"), "11");
    EXPECT_EQ(ini.Read("Font", "Italic", "False"), "False");
}

TEST(SiteOrProgramFile, TheSitesCopyReplacesTheWholeFile) {
    Layers l;
    WriteFile(l.program / "PARTCALC.INI", "[SHEETS]\n1=a.cbf\n");
    EXPECT_EQ(SiteOrProgramFile(l.program, "partcalc.ini"), l.program / "PARTCALC.INI");
    WriteFile(l.site / "partcalc.ini", "[SHEETS]\n1=b.cbf\n");
    EXPECT_EQ(SiteOrProgramFile(l.program, "partcalc.ini"), l.site / "partcalc.ini");
}

} // namespace
} // namespace partcalc
