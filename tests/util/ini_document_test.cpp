/*
 * Pins down IniDocument's reading rules, modelled on the host's profile functions. Names fold
 * ASCII case only, keys and values are trimmed and quotes stripped, and the first occurrence of a
 * duplicate key or section wins. Set changes the matching line in place, appends a missing key to
 * the first matching section and a missing section to the end, and keeps every other byte,
 * including each line's own ending. The document also reports the file line of each section and
 * key, and a layout that marks shadowed duplicates.
 */
#include "util/ini_document.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace partcalc {
namespace {

struct GetCase {
    std::string section;
    std::string key;
    std::optional<std::string> expected;
};

// Every line ends in CR LF, so the cases also check that the CR never becomes part of a name or
// value.
TEST(IniDocument, ReadsLikeTheHostsProfileFunctions) {
    const auto document = IniDocument::Parse("orphan=before any section\r\n"
                                             "[DataBases]\r\n"
                                             "  VokData  =  /data/vok  \r\n"
                                             "VokClip=\r\n"
                                             "Quoted=\"  spaced  \"\r\n"
                                             "Single='x'\r\n"
                                             "Uneven=\"x'\r\n"
                                             "no equals sign here\r\n"
                                             "Dup=first\r\n"
                                             "dup=second\r\n"
                                             "[databases]\r\n"
                                             "Later=in the second section of that name\r\n"
                                             "[ Other ]\r\n"
                                             "a=b=c\r\n");
    // Quotes are stripped only when both ends match, and the text inside is not trimmed. A line
    // without '=' is no key. "dup" is the same key as "Dup", so the first wins. The second
    // [databases] is never consulted. Section names are trimmed, a value runs past any further
    // '=', and lines before the first section cannot be reached even with an empty section name.
    const std::vector<GetCase> cases = {
        {"DataBases", "VokData", "/data/vok"},
        {"DATABASES", "vokdata", "/data/vok"},
        {"DataBases", "VokClip", ""},
        {"DataBases", "Quoted", "  spaced  "},
        {"DataBases", "Single", "x"},
        {"DataBases", "Uneven", "\"x'"},
        {"DataBases", "no equals sign here", std::nullopt},
        {"DataBases", "Dup", "first"},
        {"DataBases", "Later", std::nullopt},
        {"Other", "a", "b=c"},
        {"Missing", "a", std::nullopt},
        {"", "orphan", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(document.Get(c.section, c.key), c.expected) << c.section << "/" << c.key;
    }
}

// Only ASCII letters fold; other bytes, UTF-8 or Latin-1, must match exactly.
TEST(IniDocument, NamesMatchIgnoringAsciiCaseOnly) {
    // The literals are split after each hex escape because an escape goes on over following hex
    // digits, such as 'e', and would swallow them.
    auto document = IniDocument::Parse("[Ma\xc3\x9f"
                                       "e]\n"
                                       "L\xc3\xa4nge=12\n"
                                       "[Gr\xf6\xdf"
                                       "e]\n"
                                       "Wert=latin\n"
                                       "[MiXeD]\n"
                                       "kEy=mixed\n");
    // ASCII letters around the non-ASCII bytes fold, but the non-ASCII bytes must match exactly.
    // Lookup names are trimmed, and a prefix of a section name does not match.
    const std::vector<GetCase> cases = {
        {"MA\xc3\x9f"
         "E",
         "l\xc3\xa4NGE", "12"},
        {"ma\xc3\x9f"
         "e",
         "L\xc3\xa4nge", "12"},
        {"Ma\xc3\x9f"
         "e",
         "L\xc3\x84nge", std::nullopt},
        {"MASSE", "L\xc3\xa4nge", std::nullopt},
        {"GR\xf6\xdf"
         "E",
         "WERT", "latin"},
        {"Gr\xd6\xdf"
         "e",
         "Wert", std::nullopt},
        {" mixed ", " KEY ", "mixed"},
        {"mixed", "key", "mixed"},
        {"MIXE", "KEY", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(document.Get(c.section, c.key), c.expected) << c.section << "/" << c.key;
    }
    // Changing an existing key keeps the stored spelling of both section and key. A key that
    // differs only in a non-ASCII byte is a different key, appended under the section's stored
    // spelling.
    document.Set("mixed", "KEY", "changed");
    document.Set("MA\xc3\x9f"
                 "E",
                 "L\xc3\x84NGE", "new");
    EXPECT_EQ(document.Serialize(), "[Ma\xc3\x9f"
                                    "e]\n"
                                    "L\xc3\xa4nge=12\n"
                                    "L\xc3\x84NGE=new\n"
                                    "[Gr\xf6\xdf"
                                    "e]\n"
                                    "Wert=latin\n"
                                    "[MiXeD]\n"
                                    "kEy=changed\n");
}

TEST(IniDocument, WritesChangeOneLineAndKeepTheRest) {
    const std::string original = "; remark\n"
                                 "[Acad]\n"
                                 "Id = 42 \n"
                                 "ReCalc=1\n"
                                 "\n"
                                 "[View]\n"
                                 "View=Front\n";
    auto document = IniDocument::Parse(original);
    // Only the value is rewritten: the key keeps its stored case, and the untouched "Id = 42 "
    // line keeps its blanks byte for byte.
    document.Set("acad", "recalc", "2");
    EXPECT_EQ(document.Serialize(), "; remark\n[Acad]\nId = 42 \nReCalc=2\n\n[View]\nView=Front\n");

    // A new key goes after the section's last key, ahead of the blank line that separates
    // sections. An empty value is written as "Update=" and reads back as an empty string, not as
    // missing.
    document.Set("Acad", "Update", "");
    EXPECT_EQ(document.Serialize(),
              "; remark\n[Acad]\nId = 42 \nReCalc=2\nUpdate=\n\n[View]\nView=Front\n");
    EXPECT_EQ(document.Get("Acad", "Update"), "");

    // A missing section is appended at the end, after one blank line.
    document.Set("Object", "Object", "TEMPLATECALCULATION");
    EXPECT_EQ(document.Serialize(), "; remark\n[Acad]\nId = 42 \nReCalc=2\nUpdate=\n\n[View]\n"
                                    "View=Front\n\n[Object]\nObject=TEMPLATECALCULATION\n");
    EXPECT_EQ(document.Get("OBJECT", "object"), "TEMPLATECALCULATION");
}

TEST(IniDocument, KeepsCrLfLineEnds) {
    auto document = IniDocument::Parse("[A]\r\nx=1\r\n");
    document.Set("A", "y", "2");
    document.Set("B", "z", "3");
    // In a CR LF file the added key, the blank separator and the new section all end in CR LF.
    EXPECT_EQ(document.Serialize(), "[A]\r\nx=1\r\ny=2\r\n\r\n[B]\r\nz=3\r\n");
}

TEST(IniDocument, KeepsEachLinesOwnEndingInMixedFiles) {
    const std::string original = "[A]\nx=1\r\nodd=\r\r\n[B]\ny=2";
    auto document = IniDocument::Parse(original);
    // Without a Set, Serialize gives back the mixed endings exactly, the stray CR included.
    EXPECT_EQ(document.Serialize(), original);
    document.Set("B", "z", "3");
    // The last line had no ending; appending a key after it gives it one, and the new key ends the
    // same way.
    EXPECT_EQ(document.Serialize(), "[A]\nx=1\r\nodd=\r\r\n[B]\ny=2\nz=3\n");
}

TEST(IniDocument, ReadsAndKeepsLinesEndedByCrAlone) {
    // A lone CR counts as a line end when reading.
    auto document = IniDocument::Parse("[Acad]\rId=7\rReCalc=1\r[View]\rView=Top");
    EXPECT_EQ(document.Get("Acad", "Id"), "7");
    EXPECT_EQ(document.Get("Acad", "ReCalc"), "1");
    EXPECT_EQ(document.Get("View", "View"), "Top");
    document.Set("ACAD", "RECALC", "2");
    document.Set("View", "Main", "Top");
    // The added key and the formerly unterminated last line both end in CR, matching the rest of
    // this file.
    EXPECT_EQ(document.Serialize(), "[Acad]\rId=7\rReCalc=2\r[View]\rView=Top\rMain=Top\r");
}

TEST(IniDocument, EmptyDocumentGainsSectionAndKey) {
    IniDocument document;
    // An empty document gets no blank line ahead of its first section.
    document.Set("Tasks", "partcalc", "1");
    EXPECT_EQ(document.Serialize(), "[Tasks]\npartcalc=1\n");
}

TEST(IniDocument, EntriesAndRemoveSection) {
    auto document = IniDocument::Parse("[P]\nb=2\na=1\nB=3\n[Q]\nx=y\n[p]\nc=4\n");
    const std::vector<std::pair<std::string, std::string>> expected = {{"b", "2"}, {"a", "1"}};
    // Only the first "P" section counts, in file order. "B" repeats "b" under ASCII folding and is
    // dropped, and the later [p] adds nothing.
    EXPECT_EQ(document.Entries("p"), expected);
    // Removing a section removes every section of that name, the later [p] too, as HasSection
    // shows.
    document.RemoveSection("P");
    EXPECT_EQ(document.Serialize(), "[Q]\nx=y\n");
    EXPECT_FALSE(document.HasSection("p"));
}

TEST(IniDocument, KnowsTheLineOfEverySectionAndKey) {
    // Mixed line endings count one line each; a CR LF is one ending, not two.
    auto document = IniDocument::Parse("top=1\r\n[Proof]\r1 = a\nremark\r\n1=b\n\n"
                                       "[PROOF]\n2=c\n[ Other ]\nx=\"q\"");
    EXPECT_EQ(document.SectionLine("proof"), 2);
    EXPECT_EQ(document.KeyLine("PROOF", "1"), 3);
    EXPECT_EQ(document.KeyLine("PROOF", "2"), 0); // the second section is never read
    EXPECT_EQ(document.KeyLine("other", "x"), 10);
    EXPECT_EQ(document.SectionLine("missing"), 0);

    // The layout keeps every section and key line, duplicates included, each marked shadowed when
    // an earlier one wins. The "remark" line, having no '=', is not a key, so the first section
    // shows only two keys.
    const auto layout = document.Layout();
    ASSERT_EQ(layout.size(), 3u);
    EXPECT_EQ(layout[0].name, "Proof");
    ASSERT_EQ(layout[0].keys.size(), 2u);
    EXPECT_FALSE(layout[0].keys[0].shadowed);
    EXPECT_TRUE(layout[0].keys[1].shadowed);
    EXPECT_EQ(layout[0].keys[1].line, 5);
    EXPECT_EQ(layout[0].keys[1].value, "b");
    EXPECT_TRUE(layout[1].shadowed);
    EXPECT_EQ(layout[1].line, 7);
    EXPECT_EQ(layout[2].name, "Other");
    EXPECT_EQ(layout[2].keys[0].value, "q");

    // What a write adds stood in no file line.
    document.Set("Other", "y", "1");
    document.Set("New", "z", "2");
    EXPECT_EQ(document.KeyLine("Other", "y"), 0);
    EXPECT_EQ(document.SectionLine("New"), 0);
    EXPECT_EQ(document.KeyLine("Other", "x"), 10);
}

} // namespace
} // namespace partcalc
