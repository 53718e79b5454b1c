// What the catalogue loader asks of a data file: counts, numbers and positions,
// names, attributes, lists, defaults, caption and picture in a language.
#include "data_test_support.hpp"

#include <vector>

using namespace datatest;

namespace {

class BoltFile : public ::testing::Test {
protected:
    // Each test starts from Bolt.cbf opened with standard ISO and language "en". The ASSERT in
    // SetUp stops the test if opening fails.
    void SetUp() override { ASSERT_EQ(h.open(fixture("Bolt.cbf").string(), "ISO", "en"), CBF_OK); }

    // This adapts any getter of the form (handle, variable number, buffer) so a test passes just
    // the function, the number and the buffer size.
    Text varText(int16_t (*fn)(int16_t, int16_t, char*), int varNo, std::size_t size) const {
        return withBuffer(size,
                          [&](char* b) { return fn(h.id(), static_cast<int16_t>(varNo), b); });
    }

    DataHandle h;
};

// The file has 4 key variables and 9 variables in all. Positions list the keys first (d, l, mat,
// coated, which are variables 1, 3, 5 and 6), then the computed ones. So position and variable
// number differ: position 2 is variable 3.
TEST_F(BoltFile, KeysComeFirstThenComputedVariablesWhateverTheirPlaceInTheFile) {
    int32_t k = 0;
    int32_t n = 0;
    ASSERT_EQ(Cbf_GetKeyVarCount(h.id(), &k), CBF_OK);
    ASSERT_EQ(Cbf_GetVarCount(h.id(), &n), CBF_OK);
    EXPECT_EQ(k, 4);
    EXPECT_EQ(n, 9);

    struct Expect {
        const char* name;
        int32_t varNo;
    };
    const std::vector<Expect> byPosition{{"d", 1},      {"l", 3},     {"mat", 5},
                                         {"coated", 6}, {"s", 2},     {"k", 4},
                                         {"rho", 7},    {"grade", 8}, {"m", 9}};
    for (std::size_t i = 0; i < byPosition.size(); ++i) {
        const auto pos = static_cast<int16_t>(i + 1);
        const auto& e = byPosition[i];
        SCOPED_TRACE(e.name);
        const auto name = withBuffer(20, [&](char* b) { return Cbf_GetVarName(h.id(), pos, b); });
        EXPECT_EQ(name.status, CBF_OK);
        EXPECT_EQ(name.text, e.name);
        EXPECT_EQ(h.varNo(e.name), e.varNo);
        // Only the first k positions are keys, so only they are checked through the key index and
        // key name calls.
        if (pos <= k) {
            int32_t varNo = 0;
            EXPECT_EQ(Cbf_GetKeyVarIndex(h.id(), pos, &varNo), CBF_OK);
            EXPECT_EQ(varNo, e.varNo);
            const auto keyName =
                withBuffer(20, [&](char* b) { return Cbf_GetKeyVarName(h.id(), pos, b); });
            EXPECT_EQ(keyName.text, e.name);
        }
    }
}

// An unknown name returns CBF_ERR_RANGE, leaves the output at 77, and puts the name into the last
// error text.
TEST_F(BoltFile, NamesAreFoundIgnoringLetterCaseAndBlanks) {
    EXPECT_EQ(h.varNo("COATED"), 6);
    EXPECT_EQ(h.varNo("  Rho "), 7);
    int32_t varNo = 77;
    EXPECT_EQ(Cbf_GetVarIndex(h.id(), &varNo, "diameter"), CBF_ERR_RANGE);
    EXPECT_EQ(varNo, 77);
    EXPECT_NE(h.lastError().find("diameter"), std::string::npos);
}

// A variable without a unit reports "ND", and one without a symbol reports its name. List items
// are numbered from 1, so 0 and count + 1 are out of range. A variable without a list reports a
// count of 0 instead of an error.
TEST_F(BoltFile, AttributesAnswerForVariableNumbers) {
    EXPECT_EQ(varText(Cbf_GetVarUnit, 1, 10).text, "mm");
    EXPECT_EQ(varText(Cbf_GetVarUnit, 5, 10).text, "ND"); // no unit given
    EXPECT_EQ(varText(Cbf_GetVarUnit, 7, 10).text, "g/cm3");
    EXPECT_EQ(varText(Cbf_GetVarSymbol, 5, 20).text, "Mat.");
    EXPECT_EQ(varText(Cbf_GetVarSymbol, 3, 20).text, "l"); // defaults to the name
    EXPECT_EQ(varText(Cbf_GetVarFormat, 1, 5).text, "n");
    EXPECT_EQ(varText(Cbf_GetVarFormat, 5, 5).text, "s");
    EXPECT_EQ(varText(Cbf_GetVarFormat, 6, 5).text, "b");
    EXPECT_EQ(varText(Cbf_GetVarType, 1, 5).text, "L");
    EXPECT_EQ(varText(Cbf_GetVarType, 3, 5).text, "N");
    EXPECT_EQ(varText(Cbf_GetVarDescript, 2, 255).text, "Width across flats");

    int32_t count = -1;
    ASSERT_EQ(Cbf_GetVarListCount(h.id(), 1, &count), CBF_OK);
    EXPECT_EQ(count, 3);
    const auto item = [&](int16_t varNo, int16_t i) {
        return withBuffer(40, [&](char* b) { return Cbf_GetVarListItem(h.id(), varNo, i, b); });
    };
    EXPECT_EQ(item(1, 1).text, "8");
    EXPECT_EQ(item(1, 3).text, "12");
    EXPECT_EQ(item(5, 2).text, "brass");
    EXPECT_EQ(item(1, 4).status, CBF_ERR_RANGE);
    EXPECT_EQ(item(1, 0).status, CBF_ERR_RANGE);
    ASSERT_EQ(Cbf_GetVarListCount(h.id(), 3, &count), CBF_OK);
    EXPECT_EQ(count, 0);
}

// Cbf_GetDefaultValue returns both a number and a text. A text default such as "steel" reports 0
// as its number.
TEST_F(BoltFile, DefaultsAnswerForKeyPositions) {
    struct Case {
        int16_t keyPos;
        int32_t number;
        const char* text;
    };
    // Position 3 is variable 5 and position 4 variable 6: a lookup by
    // variable number would answer with another variable's default.
    for (const auto& c :
         {Case{1, 10, "10"}, Case{2, 40, "40"}, Case{3, 0, "steel"}, Case{4, 1, "1"}}) {
        int32_t number = -1;
        const auto text = withBuffer(
            40, [&](char* b) { return Cbf_GetDefaultValue(h.id(), c.keyPos, &number, b); });
        EXPECT_EQ(text.status, CBF_OK);
        EXPECT_EQ(number, c.number) << c.keyPos;
        EXPECT_EQ(text.text, c.text) << c.keyPos;
    }
    // With 4 keys, key position 5 is out of range.
    int32_t number = 0;
    EXPECT_EQ(
        withBuffer(40, [&](char* b) { return Cbf_GetDefaultValue(h.id(), 5, &number, b); }).status,
        CBF_ERR_RANGE);
}

// Variable numbers run from 1 to 9, so 0, 10 and -3 fail, as do position 10 and key position 5.
// The error text names the key position that failed.
TEST_F(BoltFile, OutOfRangeNumbersAndPositionsFail) {
    EXPECT_EQ(varText(Cbf_GetVarUnit, 0, 10).status, CBF_ERR_RANGE);
    EXPECT_EQ(varText(Cbf_GetVarUnit, 10, 10).status, CBF_ERR_RANGE);
    EXPECT_EQ(varText(Cbf_GetVarUnit, -3, 10).status, CBF_ERR_RANGE);
    EXPECT_EQ(withBuffer(20, [&](char* b) { return Cbf_GetVarName(h.id(), 10, b); }).status,
              CBF_ERR_RANGE);
    EXPECT_EQ(withBuffer(20, [&](char* b) { return Cbf_GetKeyVarName(h.id(), 5, b); }).status,
              CBF_ERR_RANGE);
    int32_t varNo = 0;
    EXPECT_EQ(Cbf_GetKeyVarIndex(h.id(), 5, &varNo), CBF_ERR_RANGE);
    EXPECT_NE(h.lastError().find("key position 5"), std::string::npos) << h.lastError();
}

// The language matches in any letter case, and each text falls back to the file's default on its
// own. "fr" has its own material description, but its caption, diameter text and picture fall back
// to the default. An empty language uses the default texts.
TEST_F(BoltFile, LanguageSelectsTextsAndFallsBackToTheFilesDefault) {
    struct Case {
        const char* language;
        const char* caption;
        const char* diameter;
        const char* material;
        const char* picture;
    };
    const std::vector<Case> cases{
        {"en", "Hexagon bolt", "Thread diameter", "Material", "bolt.svg"},
        {"DE", "Sechskantschraube", "Gewindedurchmesser", "Material", "bolt_de.svg"},
        {"fr", "Hexagon bolt", "Thread diameter", "Matériau", "bolt.svg"},
        {"", "Hexagon bolt", "Thread diameter", "Material", "bolt.svg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_EQ(Cbf_SetLanguage(h.id(), c.language), CBF_OK);
        EXPECT_EQ(withBuffer(80, [&](char* b) { return Cbf_GetCaption(h.id(), b); }).text,
                  c.caption);
        EXPECT_EQ(varText(Cbf_GetVarDescript, 1, 255).text, c.diameter);
        EXPECT_EQ(varText(Cbf_GetVarDescript, 5, 255).text, c.material);
        // Pictures are named relative to the data file's folder.
        const auto picture =
            withBuffer(500, [&](char* b) { return Cbf_GetPicture(h.id(), b); }).text;
        EXPECT_EQ(picture, (fixture("Bolt.cbf").parent_path() / c.picture).string());
    }
}

// Asking for "bolt.CBF" opens Bolt.cbf. A failed open of a missing file on the same handle then
// drops the file opened before, and the open error names the missing file.
TEST(DataFileName, IsMatchedIgnoringLetterCaseWhenNoExactFileExists) {
    DataHandle h;
    const auto lower = (fixture("Bolt.cbf").parent_path() / "bolt.CBF").string();
    ASSERT_EQ(h.open(lower), CBF_OK) << h.openError();
    int32_t n = 0;
    EXPECT_EQ(Cbf_GetVarCount(h.id(), &n), CBF_OK);
    EXPECT_EQ(n, 9);

    EXPECT_EQ(h.open((fixture("Bolt.cbf").parent_path() / "nut.cbf").string()), CBF_ERR_FILE);
    EXPECT_NE(h.openError().find("nut.cbf: no such data file"), std::string::npos) << h.openError();
    // The previous file is gone: questions fail with the reason.
    EXPECT_EQ(Cbf_GetVarCount(h.id(), &n), CBF_ERR_FILE);
    EXPECT_NE(h.lastError().find("no such data file"), std::string::npos);
}

} // namespace
