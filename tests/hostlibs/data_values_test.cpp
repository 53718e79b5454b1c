// Computing: key values as set, lookups chosen by the standard, formulas,
// yes/no keys and the failures of evaluation with their reasons.
#include "data_test_support.hpp"

#include <vector>

using namespace datatest;

namespace {

TEST(DataLookups, TheStandardSelectsTheTableAndOthersFallBackToTheOneWithout) {
    struct Case {
        const char* standard;
        const char* s;
        const char* k;
        const char* m;
    };
    const std::vector<Case> cases{{"ISO", "16", "6.4", "35.45"},
                                  {"din", "17", "7", "37.87"},
                                  {"JIS", "15", "6.5", "34.35"},
                                  {"", "15", "6.5", "34.35"}};
    DataHandle h;
    ASSERT_EQ(h.open(fixture("Bolt.cbf").string()), CBF_OK);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.standard);
        ASSERT_EQ(Cbf_SetStandard(h.id(), c.standard), CBF_OK);
        EXPECT_EQ(h.value("s").text, c.s);
        EXPECT_EQ(h.value("k").text, c.k);
        EXPECT_EQ(h.value("m").text, c.m);
    }
}

TEST(DataLookups, NumericAndTextKeysPickTheRow) {
    DataHandle h;
    ASSERT_EQ(h.open(fixture("Bolt.cbf").string(), "ISO"), CBF_OK);
    EXPECT_EQ(h.set(1, "8"), CBF_OK);
    EXPECT_EQ(h.set(3, "25"), CBF_OK);
    EXPECT_EQ(h.set(5, "  BRASS "), CBF_OK);
    EXPECT_EQ(h.set(6, "no"), CBF_OK);
    EXPECT_EQ(h.value("s").text, "13");
    EXPECT_EQ(h.value("rho").text, "8.5");
    EXPECT_EQ(h.value("grade").text, "CuZn39Pb3"); // a text cell stays a text
    EXPECT_EQ(h.value("m").text, "16.77");
    EXPECT_EQ(h.value("mat").text, "BRASS"); // keys answer with what was set, trimmed

    h.set(1, "8.0"); // numbers compare as numbers
    EXPECT_EQ(h.value("s").text, "13");
    h.set(1, "10,0"); // a decimal comma is a decimal point
    EXPECT_EQ(h.value("s").text, "16");
    EXPECT_EQ(h.value("d").text, "10");
}

TEST(DataLookups, NoMatchingRowFailsWithTheTableAndTheKeyValues) {
    DataHandle h;
    ASSERT_EQ(h.open(fixture("Bolt.cbf").string(), "JIS"), CBF_OK);
    h.set(1, "12"); // the table without standard has no row for 12
    const auto s = h.value("s");
    EXPECT_EQ(s.status, CBF_ERR_TABLE);
    const auto reason = h.lastError();
    EXPECT_NE(reason.find("Bolt.cbf:27: "), std::string::npos) << reason;
    EXPECT_NE(reason.find("d = 12"), std::string::npos) << reason;
    // The mass needs s and k, so it fails for the reason of one of them.
    EXPECT_EQ(h.value("m").status, CBF_ERR_TABLE);
    EXPECT_NE(h.lastError().find("no row of table 'head' (line 90) matches d = 12"),
              std::string::npos)
        << h.lastError();

    h.set(1, "10");
    h.set(5, "bronze");
    EXPECT_EQ(h.value("s").text, "15");
    EXPECT_EQ(h.value("rho").status, CBF_ERR_TABLE);
    EXPECT_NE(h.lastError().find("mat = bronze"), std::string::npos) << h.lastError();
}

TEST(DataYesNo, TheFilesYesListDecides) {
    DataHandle h;
    ASSERT_EQ(h.open(fixture("Bolt.cbf").string(), "ISO"), CBF_OK);
    EXPECT_EQ(h.value("coated").text, "1"); // default "yes"
    struct Case {
        const char* entry;
        const char* flag;
        const char* mass;
    };
    // The file's list is "yes; ja": "true" is no here; "1" always counts as yes.
    for (const auto& c :
         {Case{"Ja", "1", "35.45"}, Case{"YES", "1", "35.45"}, Case{"no", "0", "34.95"},
          Case{"true", "0", "34.95"}, Case{"1", "1", "35.45"}, Case{"", "0", "34.95"}}) {
        SCOPED_TRACE(c.entry);
        int32_t number = -1;
        ASSERT_EQ(Cbf_SetVarValue(h.id(), 6, c.entry, &number), CBF_OK);
        EXPECT_EQ(number, c.flag[0] - '0');
        EXPECT_EQ(h.value("coated").text, c.flag);
        EXPECT_EQ(h.value("m").text, c.mass);
    }
}

TEST(DataFormulas, EvaluateWithConditionalsMinMaxTrigonometryAndDigits) {
    DataHandle h;
    ASSERT_EQ(h.open(fixture("formulas.cbf").string()), CBF_OK) << h.openError();
    struct Case {
        const char* name;
        const char* value;
    };
    const std::vector<Case> cases{
        {"hyp", "5"},
        {"spread", "1"},
        {"larger", "4"},
        {"sine", "0.5"},
        {"third", "0.333333333333333"},
        {"third3", "0.333"},
        {"twice", "14"},
        {"later", "7"},
        {"huge", "3e20"},
        {"tiny", "3e-9"},
        {"whole", "123456789012345"},
        {"negative", "-0.375"},
    };
    for (const auto& c : cases) {
        const auto v = h.value(c.name);
        EXPECT_EQ(v.status, CBF_OK) << c.name << ": " << h.lastError();
        EXPECT_EQ(v.text, c.value) << c.name;
    }
}

TEST(DataFormulas, ChangedKeysChangeResultsAndUnchangedOnesKeepThem) {
    DataHandle h;
    ASSERT_EQ(h.open(fixture("formulas.cbf").string()), CBF_OK);
    EXPECT_EQ(h.value("hyp").text, "5");
    int32_t number = 0;
    ASSERT_EQ(Cbf_SetVarValue(h.id(), 1, "1,5", &number), CBF_OK);
    EXPECT_EQ(number, 1);
    EXPECT_EQ(h.value("hyp").text, "4.27200187265877");
    EXPECT_EQ(h.value("larger").text, "4");
    h.set(1, "6");
    h.set(3, "90");
    EXPECT_EQ(h.value("hyp").text, "7.21110255092798");
    EXPECT_EQ(h.value("larger").text, "6");
    EXPECT_EQ(h.value("sine").text, "1");
    EXPECT_EQ(h.value("root").text, "1.4142135623731"); // the 15th digit is a 0 and goes
    // Setting the same values again gives the same results.
    h.set(1, "6");
    h.set(3, "90");
    EXPECT_EQ(h.value("hyp").text, "7.21110255092798");
    EXPECT_EQ(h.value("spread").text, "2");
    // Setting the file again forgets every key set before.
    ASSERT_EQ(h.open(fixture("formulas.cbf").string()), CBF_OK);
    EXPECT_EQ(h.value("hyp").text, "5");
    EXPECT_EQ(h.value("a").text, "3");
}

TEST(DataFormulas, EvaluationFailuresGiveAStatusAndAReasonWithTheLine) {
    DataHandle h;
    ASSERT_EQ(h.open(fixture("formulas.cbf").string()), CBF_OK);
    struct Case {
        const char* name;
        const char* where;
        const char* why;
    };
    for (const auto& c : {Case{"root", "formulas.cbf:56: ", "square root of -1"},
                          Case{"inverse", "formulas.cbf:59: ", "infinite"},
                          Case{"dependent", "formulas.cbf:59: ", "infinite"}}) {
        SCOPED_TRACE(c.name);
        const auto v = h.value(c.name);
        EXPECT_EQ(v.status, CBF_ERR_EVAL);
        const auto reason = h.lastError();
        EXPECT_NE(reason.find(c.where), std::string::npos) << reason;
        EXPECT_NE(reason.find(c.why), std::string::npos) << reason;
    }
    // A successful call clears the reason.
    EXPECT_EQ(h.value("hyp").status, CBF_OK);
    EXPECT_EQ(h.lastError(), "");

    h.set(1, "abc");
    EXPECT_EQ(h.value("a").text, "abc");
    EXPECT_EQ(h.value("hyp").status, CBF_ERR_EVAL);
    EXPECT_NE(h.lastError().find("'a' is 'abc', not a number"), std::string::npos) << h.lastError();
}

TEST(DataValues, ComputedVariablesCannotBeSet) {
    DataHandle h;
    ASSERT_EQ(h.open(fixture("Bolt.cbf").string(), "ISO"), CBF_OK);
    EXPECT_EQ(h.set(2, "99"), CBF_FAIL);
    EXPECT_NE(h.lastError().find("'s' is computed"), std::string::npos) << h.lastError();
    EXPECT_EQ(h.value(2).text, "16");
    EXPECT_EQ(h.set(10, "1"), CBF_ERR_RANGE);
}

TEST(DataValues, SettingTheFileAgainStartsFromTheDefaults) {
    DataHandle h;
    ASSERT_EQ(h.open(fixture("Bolt.cbf").string(), "ISO"), CBF_OK);
    h.set(1, "8");
    EXPECT_EQ(h.value("s").text, "13");
    ASSERT_EQ(h.open(fixture("formulas.cbf").string()), CBF_OK);
    EXPECT_EQ(h.value("hyp").text, "5");
    ASSERT_EQ(h.open(fixture("Bolt.cbf").string(), "ISO"), CBF_OK);
    EXPECT_EQ(h.value("s").text, "16");
}

} // namespace
