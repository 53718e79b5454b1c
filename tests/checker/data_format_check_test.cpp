// The checks of key ranges and helpers: each mistake found at its line, and
// the forms used as meant left alone.
#include "checker/data_format_check.h"
#include "checker/installation_check.h"
#include "findings_listing.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace partcalc::checker {
namespace {

namespace fs = std::filesystem;

std::string Check(const std::string& text) {
    Findings findings;
    CheckDataFormatText(text, "f.cbf", findings);
    return Listing(findings);
}

const std::string kHead = "[part]\n[key d]\n[key cls]\nformat = s\n[calc v]\nlookup = t.v\n";

TEST(DataFormatCheck, RangesAndHelpersUsedAsMeantPass) {
    EXPECT_EQ(Check(kHead + "[helper big]\nformula = d > 16\n[calc w]\nlookup = u.w\n"
                            "[helper face]\nformula = 2 * d\n[calc m]\nformula = 7.85e-3 * face\n"
                            "[table t]\ncolumns = cls | d | v\n"
                            "row = 8.8 | up to 16 | 1\nrow = 8.8 | over 16 up to 39 | 2\n"
                            "row = 10.9 | up to 39 | 3\nrow = 8.8 | 40 | 4\n"
                            "[table u]\ncolumns = big | w\nrow = 0 | A\nrow = 1 | B\n"),
              "");
}

TEST(DataFormatCheck, FindsEachMistakeAtItsLine) {
    struct Case {
        const char* what;
        std::string text;
        std::string listing;
    };
    const std::vector<Case> cases{
        {"misspelt range",
         kHead + "[table t]\ncolumns = d | v\nrow = ovr 16 | 1\nrow = over 1o | 2\n",
         "f.cbf:10: error: table \"t\", column \"d\": \"over 1o\" reads like a range but is none"},
        {"empty range", kHead + "[table t]\ncolumns = d | v\nrow = over 16 up to 16 | 1\n",
         "f.cbf:9: error: table \"t\", column \"d\": the range \"over 16 up to 16\" holds no value "
         "of d, so the row is never chosen"},
        {"reversed range", kHead + "[table t]\ncolumns = d | v\nrow = from 39 up to 16 | 1\n",
         "f.cbf:9: error: table \"t\", column \"d\": the range \"from 39 up to 16\" holds no "
         "value"},
        {"overlapping ranges",
         kHead + "[table t]\nstandard = ISO\ncolumns = d | v\nrow = up to 16 | 1\n"
                 "row = from 16 | 2\n",
         "f.cbf:11: error: table \"t\" for standard \"ISO\": this row's keys share values with "
         "the row on line 10"},
        {"number inside a range",
         kHead + "[table t]\ncolumns = d | cls | v\nrow = over 10 | 8.8 | 1\nrow = 12 | 8.8 | 2\n",
         "f.cbf:10: error: table \"t\": this row's keys share values with the row on line 9"},
        {"gap between ranges",
         kHead + "[table t]\ncolumns = d | v\nrow = up to 12 | 1\nrow = over 13 up to 17 | 2\n",
         "f.cbf:10: error: table \"t\", column \"d\": no row holds d between up to 12 (line 9) "
         "and over 13: with d = 12.5 the lookups of this table find no row"},
        {"gap at a bound both rows leave out",
         kHead + "[table t]\ncolumns = cls | d | v\nrow = 8.8 | over 16 | 2\n"
                 "row = 8.8 | below 16 | 1\nrow = 10.9 | below 16 | 1\nrow = 10.9 | 16 | 1\n"
                 "row = 10.9 | over 16 | 1\n",
         "f.cbf:9: error: table \"t\", column \"d\": no row holds d = 16 for cls = 8.8: with "
         "d = 16 the lookups"},
        {"range in a text key", kHead + "[table t]\ncolumns = cls | v\nrow = over 8 | 1\n",
         "f.cbf:9: warning: table \"t\", column \"cls\": \"over 8\" is compared as a text, not as "
         "a range"},
        {"unused helper",
         kHead + "[helper h]\nformula = d * 2\n[table t]\ncolumns = d | v\nrow = 1 | 2\n",
         "f.cbf:7: warning: helper \"h\" is used by no formula and is no key of any table"},
        {"helper named after a value column",
         kHead + "[helper v2]\nformula = d\n[calc x]\nlookup = t.v2\n[table t]\n"
                 "columns = d | v | v2\nrow = 1 | 2 | 3\n",
         "f.cbf:7: error: helper \"v2\" has the name of column \"v2\" of table \"t\", which the "
         "lookup of x reads"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string listing = Check(c.text);
        EXPECT_NE(listing.find(c.listing), std::string::npos) << listing;
        EXPECT_EQ(std::count(listing.begin(), listing.end(), '\n'), 1) << listing;
    }
}

TEST(DataFormatCheck, RunsOnEverySheetTheLibraryAccepts) {
    testing::TempDir dir;
    const fs::path data = dir.path() / "data";
    fs::create_directories(data / "CBF");
    fs::create_directories(dir.path() / "profile");
    testing::WriteFile(dir.path() / "partcalc.ini", "[SHEETS]\n1=r.cbf\n");
    testing::WriteFile(dir.path() / "partcalc.msg", "0: Title\n");
    testing::WriteFile(data / "CBF" / "r.cbf",
                       "[part]\ncaption = R\n[key d]\ndefault = 3\n[calc v]\nlookup = t.v\n"
                       "[table t]\ncolumns = d | v\nrow = below 3 | 1\nrow = from 3 | 2\n"
                       "row = over 5 below 5 | 3\n");
    testing::WriteFile(dir.path() / "profile" / "Tessaron.INI",
                       "[DataBases]\nVokData=" + data.string() + "\n");
    testing::ScopedEnv home{"TESSARON_HOME", (dir.path() / "profile").string()};
    CheckOptions options;
    options.sheetList = dir.path() / "partcalc.ini";
    options.dataLibrary = PARTCALC_DATA_LIBRARY;
    const std::string listing = Listing(CheckInstallation(options));
    EXPECT_NE(listing.find("r.cbf:11: error: table \"t\", column \"d\": the range \"over 5 below "
                           "5\" holds no value"),
              std::string::npos)
        << listing;
}

} // namespace
} // namespace partcalc::checker
