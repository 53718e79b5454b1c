// Rows chosen by a range of a key, and helpers: values that formulas and
// lookups use but that the host never sees. Through the C ABI, as the module.
#include "data_test_support.hpp"

#include <vector>

using namespace datatest;

namespace {

// A bolt's strength by size ranges, with helpers for the stress area.
const char* const strengthFile = R"([part]
caption = Strength

[key d]
list = 5; 16; 20; 39; 40

[key cls]
format = s

[helper d2]
formula = d - 0.649519 * P

[helper P]
lookup = pitch.P

[calc As]
unit = mm2
formula = _pi / 4 * ((d2 + d - 1.226869 * P) / 2)^2
digits = 4

[calc Sp]
lookup = strength.Sp

[calc grade]
lookup = grades.grade

[helper big]
formula = d > 24

[table pitch]
columns = d | P
row = up to 5 | 0.8
row = over 5 up to 16 | 2
row = over 16 | 2.5

[table strength]
columns = cls | d | Sp
row = 8.8 | up to 16 | 580
row = 8.8 | over 16 up to 39 | 600
row = 10.9 | from 5 | 830

[table grades]
columns = big | grade
row = 0 | A
row = 1 | B
)";

TEST(DataRanges, RowsAreChosenByTheRangeTheKeyFallsIn) {
    ScratchDir dir;
    DataHandle h;
    ASSERT_EQ(h.open(dir.write("s.cbf", strengthFile)), CBF_OK) << h.openError();
    struct Case {
        const char* d;
        const char* cls;
        int16_t status;
        const char* sp;
    };
    const std::vector<Case> cases{
        {"16", "8.8", CBF_OK, "580"},     {"16,0000000001", "8.8", CBF_OK, "580"},
        {"16.5", "8.8", CBF_OK, "600"},   {"39", "8.8", CBF_OK, "600"},
        {"40", "8.8", CBF_ERR_TABLE, ""}, {"4", "10.9", CBF_ERR_TABLE, ""},
        {"5", "10.9", CBF_OK, "830"},     {"-3", "8.8", CBF_OK, "580"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.d) + " " + c.cls);
        ASSERT_EQ(h.set(1, c.d), CBF_OK);
        ASSERT_EQ(h.set(2, c.cls), CBF_OK);
        const auto sp = h.value("Sp");
        EXPECT_EQ(sp.status, c.status);
        if (c.status == CBF_OK) {
            EXPECT_EQ(sp.text, c.sp);
        }
    }
    h.set(1, "40");
    h.value("Sp");
    EXPECT_NE(h.lastError().find("no row of table 'strength'"), std::string::npos) << h.lastError();
}

TEST(DataHelpers, HelpersComputeButHaveNoNumberNameOrValueForTheHost) {
    ScratchDir dir;
    DataHandle h;
    ASSERT_EQ(h.open(dir.write("s.cbf", strengthFile)), CBF_OK) << h.openError();
    int32_t keys = 0;
    int32_t all = 0;
    ASSERT_EQ(Cbf_GetKeyVarCount(h.id(), &keys), CBF_OK);
    ASSERT_EQ(Cbf_GetVarCount(h.id(), &all), CBF_OK);
    EXPECT_EQ(keys, 2);
    EXPECT_EQ(all, 5); // d, cls, As, Sp, grade
    const std::vector<const char*> positions{"d", "cls", "As", "Sp", "grade"};
    for (std::size_t p = 0; p < positions.size(); ++p) {
        const auto name = withBuffer(
            20, [&](char* b) { return Cbf_GetVarName(h.id(), static_cast<int16_t>(p + 1), b); });
        EXPECT_EQ(name.text, positions[p]);
    }
    for (const char* helper : {"d2", "P", "big"}) {
        int32_t no = 0;
        EXPECT_NE(Cbf_GetVarIndex(h.id(), &no, helper), CBF_OK) << helper;
    }
    EXPECT_EQ(h.value(6).status, CBF_ERR_RANGE); // no number past the computed variables

    // The formula and the lookup read the helpers, a helper is a table key.
    h.set(1, "16");
    EXPECT_EQ(h.value("As").text, "156.7");
    EXPECT_EQ(h.value("grade").text, "A");
    h.set(1, "39");
    EXPECT_EQ(h.value("grade").text, "B");
    h.set(1, "20");
    EXPECT_EQ(h.value("As").text, "244.8");
}

TEST(DataHelpers, AFailingHelperFailsWhatUsesIt) {
    ScratchDir dir;
    DataHandle h;
    ASSERT_EQ(h.open(dir.write("s.cbf", "[part]\n[key a]\ndefault = 0\n[helper inv]\n"
                                        "formula = 1 / a\n[calc b]\nformula = 2 * inv\n")),
              CBF_OK)
        << h.openError();
    EXPECT_EQ(h.value("b").status, CBF_ERR_EVAL);
    EXPECT_NE(h.lastError().find("s.cbf:5: formula of 'inv'"), std::string::npos) << h.lastError();
    h.set(1, "4");
    EXPECT_EQ(h.value("b").text, "0.5");
}

TEST(DataHelpers, MistakesInHelpersAreRefusedWithTheirLine) {
    struct Case {
        const char* what;
        const char* content;
        int line;
        const char* reason;
    };
    const std::vector<Case> cases{
        {"helper with a text", "[part]\n[helper h]\ntext = x\nformula = 1\n", 3,
         "unknown setting 'text' in [helper h]"},
        {"helper with a unit", "[part]\n[helper h]\nformula = 1\nunit = mm\n", 4,
         "unknown setting 'unit'"},
        {"helper without rule", "[part]\n[helper h]\n[key d]\n", 2,
         "helper 'h' needs a formula or a lookup"},
        {"helper with both", "[part]\n[helper h]\nformula = 1\nlookup = t.c\n", 4,
         "helper 'h' has both a formula and a lookup"},
        {"helper named as a key", "[part]\n[key D]\n[helper d]\nformula = 1\n", 3,
         "has the name of the variable on line 2"},
        {"helper named as a later calc", "[part]\n[helper x]\nformula = 1\n[calc X]\nformula = 2\n",
         2, "has the name of the variable on line 4"},
        {"two helpers of one name", "[part]\n[helper x]\nformula = 1\n[helper x]\nformula = 2\n", 4,
         "has the name of the variable on line 2"},
        {"helper named as a function", "[part]\n[helper sqrt]\nformula = 1\n", 2, "reserved"},
        {"helper in a cycle", "[part]\n[helper a]\nformula = b\n[helper b]\nformula = a + 1\n", 3,
         "depends on itself: a -> b -> a"},
        {"helper with an unknown name", "[part]\n[helper a]\nformula = zz\n", 3,
         "'zz' is not a variable of this file"},
    };
    ScratchDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        DataHandle h;
        const auto path = dir.write("bad.cbf", c.content);
        EXPECT_EQ(h.open(path), CBF_ERR_FILE);
        const auto expected = path + ":" + std::to_string(c.line) + ": ";
        EXPECT_EQ(h.openError().rfind(expected, 0), 0u) << h.openError();
        EXPECT_NE(h.openError().find(c.reason), std::string::npos) << h.openError();
    }
}

TEST(DataRanges, TextKeysStillCompareAsText) {
    // A table that an existing file may hold: a text key whose cells read like
    // ranges still matches by text, so no existing file changes its meaning.
    ScratchDir dir;
    DataHandle h;
    ASSERT_EQ(h.open(dir.write("t.cbf", "[part]\n[key fit]\nformat = s\ndefault = up to 16\n"
                                        "[calc v]\nlookup = t.v\n[table t]\ncolumns = fit | v\n"
                                        "row = over 3 | 1\nrow = up to 16 | 2\n")),
              CBF_OK)
        << h.openError();
    EXPECT_EQ(h.value("v").text, "2");
}

} // namespace
