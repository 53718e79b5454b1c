// Malformed data files: refused when set, with "file:line: text" that tells the
// author what to fix; never a crash. Files that change on disk are read again.
#include "data_test_support.hpp"

#include <vector>

using namespace datatest;

namespace {

struct Snippet {
    const char* what;
    std::string content;
    int line; // 0: the whole file
    const char* reason;
};

const std::vector<Snippet>& snippets() {
    static const std::vector<Snippet> all{
        {"unknown section", "[part]\ncaption = x\n\n[keys d]\n", 4, "unknown section [keys d]"},
        {"unknown setting", "[part]\n[key d]\ncolour = red\n", 3, "unknown setting 'colour'"},
        {"unknown part setting", "[part]\ntitle = x\n", 2, "unknown setting 'title' in [part]"},
        {"setting before a section", "caption = x\n[part]\n", 1, "before the first section"},
        {"no equals sign", "[part]\ncaption x\n", 2, "expected 'name = value'"},
        {"section without ]", "[part]\n[key d\n", 2, "must end with ']'"},
        {"setting twice", "[part]\ncaption = a\n\ncaption = b\n", 4, "already set on line 2"},
        {"bad format", "[part]\n[key d]\nformat = q\n", 3, "format must be n"},
        {"bad type", "[part]\n[key d]\ntype = X\n", 3, "type must be N"},
        {"strict list without items", "[part]\n[key d]\ntype = L\n[key e]\n", 2,
         "type L but no list"},
        {"bad variable name", "[part]\n[key 2d]\n", 2, "must start with a letter"},
        {"reserved name", "[part]\n[key Sqrt]\n", 2, "reserved"},
        {"long name", "[part]\n[key abcdefghijklmnopqrstu]\n", 2, "longer than 20"},
        {"long caption", "[part]\ncaption = " + std::string(81, 'x') + "\n", 2, "longer than 80"},
        {"tag on a unit", "[part]\n[key d]\nunit[de] = mm\n", 3, "takes no language tag"},
        {"row with too few cells", "[part]\n[table t]\ncolumns = a | b\nrow = 1 | 2\nrow = 1\n", 5,
         "the row has 1 cells, but table 't' has 2 columns"},
        {"row before columns", "[part]\n[table t]\nrow = 1\n", 3, "before the table's columns"},
        {"table without rows", "[part]\n[table t]\ncolumns = a\n\n[key d]\n", 2, "has no rows"},
        {"duplicate table",
         "[part]\n[table t]\ncolumns = a\nrow = 1\n[table T]\ncolumns = a\nrow = 2\n", 5,
         "already defined on line 2"},
        {"calc without rule", "[part]\n[calc c]\ntext = x\n[key d]\n", 2,
         "needs a formula or a lookup"},
        {"formula and lookup", "[part]\n[calc c]\nformula = 1\nlookup = t.a\n", 4, "both"},
        {"digits out of range", "[part]\n[calc c]\nformula = 1\ndigits = 16\n", 4,
         "digits must be"},
        {"digits beyond every whole number", "[part]\n[calc c]\nformula = 1\ndigits = 3e95\n", 4,
         "digits must be"},
        {"digits not whole", "[part]\n[calc c]\nformula = 1\ndigits = 2.5\n", 4, "digits must be"},
        {"formula does not parse", "[part]\n[key a]\n[calc b]\nformula = a +* 2\n", 4,
         "formula of 'b'"},
        {"undefined name", "[part]\n[key a]\n[calc b]\nformula = a + c\n", 4,
         "'c' is not a variable of this file"},
        {"text in a formula", "[part]\n[key mat]\nformat = s\n[calc x]\nformula = mat * 2\n", 5,
         "'mat' is a text variable"},
        {"assignment", "[part]\n[key a]\n[calc b]\nformula = a = 3 ? 1 : 0\n", 4,
         "write '==' to compare"},
        {"two expressions", "[part]\n[key a]\n[calc b]\nformula = a, 2\n", 4, "several"},
        {"cycle", "[part]\n[calc x]\nformula = y + 1\n[calc y]\nformula = x * 2\n", 3,
         "depends on itself: x -> y -> x"},
        {"self reference", "[part]\n[key a]\n[calc z]\n\nformula = a + Z\n", 5, "z -> z"},
        {"lookup of an unknown table", "[part]\n[key d]\n[calc s]\nlookup = head.s\n", 4,
         "table 'head', which the file does not define"},
        {"lookup of an unknown column",
         "[part]\n[key d]\n[calc s]\nlookup = head.s\n[table head]\nstandard = ISO\ncolumns = d | "
         "k\nrow = 1 | 2\n",
         4, "table 'head' for standard 'ISO' (line 5) has no column 's'"},
        {"bad lookup", "[part]\n[calc s]\nlookup = head\n", 3, "TABLE.COLUMN"},
        {"long formula", "[part]\n[calc s]\nformula = " + std::string(2001, '1') + "\n", 3,
         "longer than 2000"},
        {"no part", "# only a comment\n", 0, "no [part] section"},
        {"empty file", "", 0, "no [part] section"},
        {"binary garbage",
         std::string("\x7f"
                     "ELF\x02\x01\x01\0\0\0",
                     10),
         1, "control character 0x7f"},
        {"truncated section line", "[part]\ncaption = x\n[ke", 3, "must end with ']'"},
        {"truncated formula", "[part]\n[key d]\ndefault = 1\n[calc m]\nformula = d *", 5,
         "formula of 'm'"},
    };
    return all;
}

TEST(DataFileErrors, MalformedFilesAreRefusedWithFileAndLine) {
    ScratchDir dir;
    DataHandle h;
    for (const auto& s : snippets()) {
        SCOPED_TRACE(s.what);
        const auto path = dir.write("snippet.cbf", s.content);
        EXPECT_EQ(Cbf_SetDataFile(h.id(), path.c_str()), CBF_ERR_FILE);
        const auto reason = h.lastError();
        const auto where = s.line > 0 ? path + ":" + std::to_string(s.line) + ": " : path + ": ";
        EXPECT_EQ(reason.rfind(where, 0), 0u) << reason;
        EXPECT_NE(reason.find(s.reason), std::string::npos) << reason;
        // Every question about the refused file fails with the same reason.
        int32_t n = 0;
        EXPECT_EQ(Cbf_GetVarCount(h.id(), &n), CBF_ERR_FILE);
        EXPECT_EQ(h.lastError(), reason);
    }
}

TEST(DataFileErrors, DuplicateNamesAreKeptAndTheFirstOneAnswers) {
    // The module refuses such a sheet itself; the library only stays consistent.
    ScratchDir dir;
    DataHandle h;
    const auto path = dir.write("dup.cbf", "[part]\n[key d]\ndefault = 1\n[key D]\ndefault = 2\n"
                                           "[calc x]\nformula = D * 10\n");
    ASSERT_EQ(h.open(path), CBF_OK) << h.openError();
    EXPECT_EQ(h.varNo("D"), 1);
    EXPECT_EQ(h.value("x").text, "10");
    int32_t k = 0;
    EXPECT_EQ(Cbf_GetKeyVarCount(h.id(), &k), CBF_OK);
    EXPECT_EQ(k, 2);
}

TEST(DataFileErrors, HostileFormulasFailOrComputeButNeverCrash) {
    ScratchDir dir;
    DataHandle h;
    const std::vector<std::string> formulas{
        std::string(900, '(') + "1" + std::string(900, ')'),
        std::string(900, '(') + "1",
        "a ? ? 1 : 2",
        "sum()",
        "min(,)",
        "1 ? 2",
        "\"text\"",
        "a += 3",
        "a <= 3 && a >= 1 && a != 2 && a == 1",
        "_pi(",
        std::string(999, '-') + "a",
        "a?1:a?2:a?3:a?4:a?5:a?6:a?7:a?8:9",
    };
    for (const auto& f : formulas) {
        SCOPED_TRACE(f.substr(0, 40));
        const auto path = dir.write(
            "hostile.cbf", "[part]\n[key a]\ndefault = 1\n[calc x]\nformula = " + f + "\n");
        const auto status = h.open(path);
        if (status == CBF_OK) {
            const auto v = h.value("x");
            EXPECT_TRUE(v.status == CBF_OK || v.status == CBF_ERR_EVAL) << v.status;
        } else {
            EXPECT_EQ(status, CBF_ERR_FILE);
            EXPECT_NE(h.openError().find("hostile.cbf:5: formula of 'x'"), std::string::npos)
                << h.openError();
        }
    }
}

TEST(DataFileCache, AChangedFileIsReadAgainAndAnUnchangedOneAnswersAsBefore) {
    ScratchDir dir;
    DataHandle h;
    const auto path =
        dir.write("part.cbf", "[part]\n[key a]\ndefault = 2\n[calc x]\nformula = a * 10\n");
    ASSERT_EQ(h.open(path), CBF_OK);
    EXPECT_EQ(h.value("x").text, "20");
    // Same size, other content: a check of size and time alone could miss it.
    dir.write("part.cbf", "[part]\n[key a]\ndefault = 2\n[calc x]\nformula = a * 30\n");
    ASSERT_EQ(h.open(path), CBF_OK);
    EXPECT_EQ(h.value("x").text, "60");
    dir.write("part.cbf", "[part]\n[key a]\ndefault = 2\n[calc x]\nformula = a * \n");
    EXPECT_EQ(h.open(path), CBF_ERR_FILE);
    dir.write("part.cbf", "[part]\n[key a]\ndefault = 2\n[calc x]\nformula = a * 30\n");
    ASSERT_EQ(h.open(path), CBF_OK);
    EXPECT_EQ(h.value("x").text, "60");
}

} // namespace
