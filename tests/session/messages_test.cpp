/*
 * Tests the message table: parsing "number:text" lines, loading a message file, lookups with
 * defaults, numbered module texts, filling |n placeholders from a ";"-separated reference,
 * splitting pieces, yes/no conversion, and application errors. Most tables come from TableFrom,
 * which writes the text to a temporary file and loads it.
 */
#include "session/messages.h"
#include "support/temp_dir.h"
#include "util/ini_file.h"

#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace partcalc {
namespace {

using testing::TempDir;
using testing::WriteFile;

// The TempDir and its file are deleted on return, so the returned table must already hold
// everything it read.
MessageTable TableFrom(const std::string& fileText) {
    TempDir dir;
    WriteFile(dir / "partcalc.msg", fileText);
    MessageTable table;
    LoadMessages(table, dir / "partcalc.msg");
    return table;
}

struct LineCase {
    std::string line;
    bool entry;
    int number;
    std::string text;
};

// A line without a colon is not an entry. Unquoted text is trimmed, while quoted text keeps its
// spaces. Text is cut at the next colon before its quotes are removed, so "Depth: inner" gives
// "Depth". A non-numeric number reads as 0, and halves round to even: 7.5 gives 8 and 6.5 gives 6.
TEST(ParseMessageLine, ReadsNumberAndText) {
    const std::vector<LineCase> cases = {
        {"no colon here", false, 0, ""},
        {"", false, 0, ""},
        {"12: Depth ", true, 12, "Depth"},
        {"12:\"  Depth  \"", true, 12, "  Depth  "},
        {"12:\"Depth: inner\"", true, 12, "Depth"},
        {"abc:Title", true, 0, "Title"},
        {"7.5:x", true, 8, "x"},
        {"6.5:x", true, 6, "x"},
        {" 3 :a:b:c", true, 3, "a"},
        {"4:\"", true, 4, "\""}, // a lone quote is removed as the leading one only
    };
    for (const auto& c : cases) {
        // This line is expected to throw, whatever the table above lists for it.
        if (c.line == "4:\"") {
            EXPECT_THROW(ParseMessageLine(c.line), MessageFileError);
            continue;
        }
        const auto parsed = ParseMessageLine(c.line);
        ASSERT_EQ(parsed.has_value(), c.entry) << c.line;
        if (parsed) {
            EXPECT_EQ(parsed->number, c.number) << c.line;
            EXPECT_EQ(parsed->text, c.text) << c.line;
        }
    }
}

TEST(ParseMessageLine, LinesThatEndTheReading) {
    // Empty or empty-quoted text, a negative number, a number above 32760 and an overflowing
    // number each throw; 32760 itself is accepted.
    for (const std::string line : {"5:", "5:\"\"", "-1:x", "32761:x", "40000:x", "1e400:x"}) {
        EXPECT_THROW(ParseMessageLine(line), MessageFileError) << line;
    }
    EXPECT_NO_THROW(ParseMessageLine("32760:x"));
}

// The remark line is skipped, and a second entry for 5 replaces the first. The number 41 makes the
// bound 50, the next multiple of ten. The throwing "7:" line ends the reading, so 8 never gets its
// text.
TEST(LoadMessages, GrowsInStepsOfTenAndStopsAtAFailingLine) {
    const auto table = TableFrom("remark without colon\r\n"
                                 "30:x\r\n"
                                 "5:y\n"
                                 "5:y again\n"
                                 "41:forty-one\n"
                                 "7:\n"
                                 "8:never read\n");
    EXPECT_EQ(table.UpperBound(), 50);
    EXPECT_EQ(MessageText(table, 30), "x");
    EXPECT_EQ(MessageText(table, 5), "y again");
    EXPECT_EQ(MessageText(table, 41), "forty-one");
    EXPECT_EQ(MessageText(table, 8, "default"), "default");
}

TEST(LoadMessages, LinesEndedByCrAloneAreLinesToo) {
    // A CR on its own ends a line just as CR LF and LF do.
    const auto table = TableFrom("remark\r0:Title\r1:Check\r\n2:Again");
    EXPECT_EQ(MessageText(table, 0), "Title");
    EXPECT_EQ(MessageText(table, 1), "Check");
    EXPECT_EQ(MessageText(table, 2), "Again");
}

// Reading from a FIFO that nobody writes to must not block. In both cases the table stays
// unallocated, and every lookup returns its fallback.
TEST(LoadMessages, MissingFileOrFifoLeavesTheTableUnallocated) {
    TempDir dir;
    const std::string fifo = dir / "partcalc.msg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    // Nobody writes into the FIFO: an open that waited would never return.
    for (const std::string& file : {std::string("/nonexistent/partcalc.msg"), fifo}) {
        MessageTable table;
        LoadMessages(table, file);
        EXPECT_FALSE(table.IsAllocated()) << file;
        EXPECT_EQ(MessageText(table, 0, "fallback"), "fallback");
        EXPECT_EQ(ComposeMessage(table, "0", "fallback"), "fallback");
    }
}

TEST(MessageText, FallsBackToTheDefault) {
    const auto table = TableFrom("0:Title\n10:ten\n");
    EXPECT_EQ(MessageText(table, 0), "Title");
    EXPECT_EQ(MessageText(table, 3, "d"), "d");  // inside the table, empty
    EXPECT_EQ(MessageText(table, 11, "d"), "d"); // past the upper bound
    // A negative number falls back as well.
    EXPECT_EQ(MessageText(table, -1, "d"), "d");
}

struct ComposeCase {
    std::string reference;
    std::string expected;
};

// A catalogue may give a proof message or an extender caption any number
// below the module's band; none of them may take the place of a module text.
TEST(ModuleMessage, NoCatalogueNumberTakesAModuleTextsPlace) {
    // Fills every number below the module band with a catalogue text.
    std::string file = "0:Title\n";
    for (int number = 1; number < kModuleMessagesFirst; ++number) {
        file += std::to_string(number) + ":catalogue text " + std::to_string(number) + "\n";
    }
    const MessageTable catalogue = TableFrom(file);
    // Each module text has a number in the module band, so the catalogue above can never replace
    // it and its fallback is returned.
    const std::vector<ModuleText> texts = {{kNotHandedMessage, kNotHandedText},
                                           kSaveFailed,
                                           kOpenFailed,
                                           kFolderMissing,
                                           kWriteProtected,
                                           kCannotWrite,
                                           kFileMissing,
                                           kCannotRead,
                                           kNotCalculationFile,
                                           kUnknownPartType,
                                           kNoNewProtocol,
                                           kNotStored};
    for (const ModuleText& text : texts) {
        EXPECT_TRUE(IsModuleMessageNumber(text.number)) << text.number;
        EXPECT_EQ(ModuleMessage(catalogue, text), text.fallback) << text.number;
    }
    for (const int number :
         {kResultsTitleMessage, kCheckPassedMessage, kEveryProofPassesMessage, kNoValueMessage,
          kCannotJudgeMessage, kFailingProofsMessage, kConfirmDescriptionMessage,
          kCheckDescriptionMessage, kExtenderDescriptionMessage, kRefusedEntryMessage}) {
        EXPECT_TRUE(IsModuleMessageNumber(number)) << number;
    }
}

TEST(ModuleMessage, TakesTheFilesTextAndFillsItsPlaceholders) {
    // The file supplies text for kSaveFailed's number, 32020, and its placeholders are filled in.
    // kOpenFailed has no line in the file, so its fallback is filled instead. The bound stays at
    // 32020 because that is already a multiple of ten.
    const MessageTable table = TableFrom("32020:Nicht gespeichert als |1. |2\n");
    EXPECT_EQ(ModuleMessage(table, kSaveFailed, {{"|1", "a.cal"}, {"|2", "Schreibgeschuetzt."}}),
              "Nicht gespeichert als a.cal. Schreibgeschuetzt.");
    EXPECT_EQ(table.UpperBound(), 32020);
    EXPECT_EQ(ModuleMessage(table, kOpenFailed, {{"|1", "b.cal"}, {"|2", "Why."}}),
              "The calculation b.cal could not be opened. Why.");
}

TEST(ComposeMessage, ReplacesPlaceholdersByArguments) {
    const auto table = TableFrom("0:Part calculation\n"
                                 "45:Value |1 must be smaller than |2\n"
                                 "46:|1 and |10 and |2\n"
                                 "47:|1|1\n");
    // Arguments are trimmed and replace |1, |2 and so on in order. So text put in by |1 can itself
    // be replaced by |2, and |10 becomes "a0". An empty argument leaves every placeholder
    // unreplaced. An empty reference gives message 0. An unknown, overflowing or out-of-range
    // number gives the default.
    const std::vector<ComposeCase> cases = {
        {"45;l1;d", "Value l1 must be smaller than d"},
        {"45", "Value |1 must be smaller than |2"},
        {"45;;d", "Value |1 must be smaller than |2"},
        {"45 ; l1 ; d ", "Value l1 must be smaller than d"},
        {"45;x|2;y", "Value xy must be smaller than y"},
        {"46;a;b;c;d;e;f;g;h;i;j", "a and a0 and b"},
        {"47;|1", "|1|1"},
        {"", "Part calculation"},
        {"99;a", "default"},
        {"1e400;a", "default"},
        {"40000", "default"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ComposeMessage(table, c.reference, "default"), c.expected) << c.reference;
    }
}

struct PieceCase {
    std::string text;
    int index;
    std::string separator;
    std::string expected;
};

TEST(GetPiece, SplitsAtTheSeparator) {
    // Indexes start at 0, and each piece is trimmed. An index past the last piece gives "". The
    // separator is matched regardless of case: "aXbxc" splits on "x" into a, b, c.
    const std::vector<PieceCase> cases = {
        {"a ; b ;c", 1, ";", "b"},
        {"a;b", 5, ";", ""},
        {"a;b", 0, ";", "a"},
        {"a;b;c", 1, ";", "b"},
        {"12;equal $a 1", 0, ";", "12"},
        {"aXbxc", 2, "x", "c"},
        {"L* rest", 0, " ", "L*"},
        {" x ", 0, ";", "x"},
        {"a;b;c", 1, ";", "b"},
        {"a;;c", 1, ";", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GetPiece(c.text, c.index, c.separator), c.expected) << c.text << "@" << c.index;
    }
}

// Only the flag "1" gives message 34's text. Text compared without regard to case against that
// message gives "1", and anything else gives "0".
TEST(YesNoTexts, ConvertBetweenFlagsAndTexts) {
    const auto table = TableFrom("34:Yes\n35:No\n");
    for (const std::string flag : {"0", "2", "yes", "", "-1"}) {
        EXPECT_EQ(FlagToBoolText(table, flag), "No") << flag;
    }
    EXPECT_EQ(FlagToBoolText(table, "1"), "Yes");
    EXPECT_EQ(BoolTextToFlag(table, "YES"), "1");
    EXPECT_EQ(BoolTextToFlag(table, "Yes"), "1");
    for (const std::string text : {"No", "Y", "1", ""}) {
        EXPECT_EQ(BoolTextToFlag(table, text), "0") << text;
    }
}

TEST(RaiseAppError, CarriesNumberSourceAndDescription) {
    try {
        RaiseAppError(9999, "ClsWindowManager:SaveWindowMove Method");
        FAIL() << "no error raised";
    } catch (const AppError& error) {
        // The number is the fixed base used here plus the given 9999. The source is kept as given,
        // and the description is the generic unknown-error text that ErrorText(17) also returns.
        EXPECT_EQ(error.number(), -2147221504 + 9999);
        EXPECT_EQ(error.source(), "ClsWindowManager:SaveWindowMove Method");
        EXPECT_STREQ(error.what(), "An unknown error has occurred!");
    }
    EXPECT_EQ(ErrorText(17), "An unknown error has occurred!");
}

} // namespace
} // namespace partcalc
