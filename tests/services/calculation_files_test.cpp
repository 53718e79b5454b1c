/*
 * Tests CalculationFiles' opening and saving of calculation files. Each test scripts the answers
 * of a file dialog, runs OpenCalculationFile or SaveCalculationFile, and checks what resulted: the
 * one message box collected by RecordingUi, the Load and Store calls the fixture's
 * RecordingTransfer logged, the session's protocol name, the remembered last file and directory,
 * and the .tmp files left in the session's temp folder. Every failing case is expected to leave
 * all of these as they were and to show a box giving the reason. The last two tests call
 * ReplaceFileWithCopy directly, with only a TempDir and no fixture.
 */
#include "services/calculation_files.h"
#include "services_fixture.h"
#include "support/recording_ui.h"

#include <deque>
#include <filesystem>
#include <gtest/gtest.h>

namespace partcalc::testing {
namespace {

namespace fs = std::filesystem;

// Answers the dialogs from a script and keeps the settings each one was given.
class ScriptedDialog : public CalcFileDialog {
public:
    // Each settings object is recorded before the answer is taken, so a test can also inspect what
    // a cancelled dialog was shown. Once the script runs out, the dialog answers nullopt, which
    // the code under test handles like a cancel.
    std::optional<CalcFileChoice> Show(const CalcFileDialogSettings& settings) override {
        shown.push_back(settings);
        if (answers.empty()) {
            return std::nullopt;
        }
        auto answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // Answers are consumed front first, one per Show; a nullopt entry stands for the user
    // cancelling.
    std::deque<std::optional<CalcFileChoice>> answers;
    std::vector<CalcFileDialogSettings> shown;
};

// ServicesFixture supplies dir, session, protocol and calls. The members below are declared after
// it, and dialog and ui come before files, so both exist by the time files takes them.
class CalculationFilesTest : public ::testing::Test, public ServicesFixture {
protected:
    // Chooses a file inside the test directory, with that directory as the chosen folder, as the
    // dialog would report it.
    CalcFileChoice Choose(const std::string& name) { return {dir / name, dir.path().string()}; }

    // The one box the last command showed; empty when it showed none.
    std::string Box() {
        // A command may show at most one box. Clearing the list afterwards makes the next Box call
        // see only the next command's message.
        EXPECT_LE(ui.messages.size(), 1U);
        std::string text = ui.messages.empty() ? "" : ui.messages.front().first;
        ui.messages.clear();
        return text;
    }

    // Counts the session's protocol files in the temp folder by their .tmp extension. Tests use it
    // to prove that an aborted open leaves no protocol behind.
    int SessionFiles() const {
        int count = 0;
        for (const auto& entry : fs::directory_iterator(dir.path() / "temp")) {
            count += entry.path().extension() == ".tmp" ? 1 : 0;
        }
        return count;
    }

    ScriptedDialog dialog;
    RecordingUi ui;
    // The final predicate accepts every data file name except those ending in "UNKNOWN". That is
    // how a "DIR|UNKNOWN" calculation is made to count as a part type missing from the catalogue.
    CalculationFiles files{
        session, protocol, dialog, ui, RecordingTransfer(), [](std::string_view dataFile) {
            return !dataFile.ends_with("UNKNOWN");
        }};
};

// A calculation file made by Save in another session, of part type `dataFile`.
std::string CalculationOf(ProtocolLibrary& protocol, const SessionState& session,
                          const std::string& dataFile) {
    // Builds a real protocol through the library (open, one data file, one parameter "l", close),
    // reads the file that the library wrote under the session, and appends the [Object] section
    // that a save adds.
    std::string made;
    protocol.Lib_Com_OpenProtocol(made);
    protocol.Lib_Com_PutDataFile(made, dataFile);
    protocol.Lib_Com_PutDataParam(made, "l", "55", "mm");
    protocol.Lib_Com_CloseProtocol(made);
    std::string text = ReadFile(SessionFilePath(session, made));
    // Deleting the library's file keeps the temp folder empty, so SessionFiles starts at zero in
    // the tests that use this helper.
    fs::remove(SessionFilePath(session, made));
    return text + "[Object]\nObject=TEMPLATECALCULATION\n";
}

// Covers a cancel, a bare wildcard and a wildcard inside a path. None of them may store, load,
// rename the protocol, remember a file or create anything.
TEST_F(CalculationFilesTest, CancelledOrWildcardChoiceChangesNothing) {
    const std::optional<CalcFileChoice> answers[] = {std::nullopt, CalcFileChoice{"*.cal", "/x"},
                                                     CalcFileChoice{dir / "a*.cal", "/x"}};
    for (const auto& answer : answers) {
        // Two copies of the answer, because Open consumes the first and Save the second.
        dialog.answers = {answer, answer};
        files.OpenCalculationFile();
        files.SaveCalculationFile("TEMPLATECALCULATION");
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(session.ProtocolName, "HOSTCALC");
    EXPECT_EQ(files.LastCalcFileName(), "");
    // A directory_iterator that compares equal to the end iterator means the temp folder is empty.
    EXPECT_EQ(fs::directory_iterator(dir.path() / "temp"), fs::directory_iterator());
    EXPECT_FALSE(fs::exists(dir.path() / "a*.cal"));
}

// Save first stores the form into the session protocol, then replaces the chosen file with a copy
// of it. In the copy, the [Acad] keys are expected to be present but empty (they read "" rather
// than the default "missing") and [Object] Object is set to the argument. The old content of the
// chosen file does not survive.
TEST_F(CalculationFilesTest, SaveCopiesTheStoredProtocolMarksItAndReplacesTheFile) {
    WriteFile(SessionFile("HOSTCALC"), "[Acad]\nId=DRAWING-7\nReCalc=1\nUpdate=yes\n"
                                       "[Main]\nView=Front\n");
    WriteFile(dir / "mine.cal", "[Old]\nStale=1\n");
    dialog.answers = {Choose("mine.cal")};

    files.SaveCalculationFile("TEMPLATECALCULATION");

    // Exactly one store and no load: saving never reloads the form.
    EXPECT_EQ(calls, std::vector<std::string>{"Store HOSTCALC"});
    const std::string saved = dir / "mine.cal";
    EXPECT_EQ(ReadIniString(saved, "Object", "Object", "?"), "TEMPLATECALCULATION");
    for (const char* key : {"Id", "ReCalc", "Update"}) {
        EXPECT_EQ(ReadIniString(saved, "Acad", key, "missing"), "") << key;
    }
    EXPECT_EQ(ReadIniString(saved, "Main", "View", ""), "Front");
    EXPECT_EQ(ReadIniString(saved, "Stored", "Mark", ""), "from the form");
    // The default "gone" comes back, so the target was replaced rather than merged with its old
    // sections.
    EXPECT_EQ(ReadIniString(saved, "Old", "Stale", "gone"), "gone");
    // The session's protocol itself keeps its [Acad] section.
    EXPECT_EQ(ReadIniString(SessionFile("HOSTCALC"), "Acad", "Id", ""), "DRAWING-7");
    // A successful save remembers both the file and its folder for the next dialog.
    EXPECT_EQ(files.LastCalcFileName(), saved);
    EXPECT_EQ(files.LastCalcDirectory(), dir.path().string());
}

// Saves twice, removing the host protocol file between the two saves, and checks that the second
// file still gets the Object key.
TEST_F(CalculationFilesTest, SaveWithoutProtocolFileStillWritesTheKeys) {
    dialog.answers = {Choose("bare.cal")};
    files.SaveCalculationFile("TEMPLATECALCULATION");
    // The store made the protocol file; without it too the keys are written.
    fs::remove(SessionFile("HOSTCALC"));
    dialog.answers = {Choose("bare2.cal")};
    files.SaveCalculationFile("TEMPLATECALCULATION");
    EXPECT_EQ(ReadIniString(dir / "bare2.cal", "Object", "Object", ""), "TEMPLATECALCULATION");
}

// Three dialogs: a save that picks first.cal, then a cancelled open and a cancelled save. The
// first dialog is expected to start from the "*.cal" pattern with no initial folder; the later
// ones start at the last file and its folder.
TEST_F(CalculationFilesTest, DialogStartsEmptyThenAtTheLastFile) {
    dialog.answers = {Choose("first.cal"), std::nullopt, std::nullopt};
    files.SaveCalculationFile("TEMPLATECALCULATION");
    files.OpenCalculationFile();
    files.SaveCalculationFile("TEMPLATECALCULATION");

    ASSERT_EQ(dialog.shown.size(), 3U);
    EXPECT_TRUE(dialog.shown[0].save);
    EXPECT_EQ(dialog.shown[0].fileName, "*.cal");
    EXPECT_EQ(dialog.shown[0].initialDirectory, "");
    EXPECT_EQ(dialog.shown[0].defaultExtension, "cal");
    EXPECT_EQ(dialog.shown[0].filter, "*.cal");
    EXPECT_FALSE(dialog.shown[1].save);
    // Indexes 1 and 2 are the cancelled open and the cancelled save; both must start at first.cal.
    for (std::size_t i : {1U, 2U}) {
        EXPECT_EQ(dialog.shown[i].fileName, dir / "first.cal");
        EXPECT_EQ(dialog.shown[i].initialDirectory, dir.path().string());
    }
    // A cancelled dialog forgets nothing.
    EXPECT_EQ(files.LastCalcFileName(), dir / "first.cal");
}

// Open copies the chosen file, unchanged, into a new session protocol under a fresh name, makes
// that protocol the session's current one, and loads the form from it. The host protocol file is
// never created.
TEST_F(CalculationFilesTest, OpenMakesANewProtocolFromTheFileAndGoesOnWithIt) {
    const std::string content = CalculationOf(protocol, session, "DIR|PIN");
    WriteFile(dir / "calc.cal", content);
    dialog.answers = {Choose("calc.cal")};

    files.OpenCalculationFile();

    EXPECT_EQ(Box(), "");
    const std::string name = session.ProtocolName;
    EXPECT_NE(name, "HOSTCALC");
    EXPECT_FALSE(name.empty());
    // The new protocol is a byte-for-byte copy of the opened file, including the appended [Object]
    // section.
    EXPECT_EQ(ReadFile(SessionFile(name)), content);
    EXPECT_EQ(calls, std::vector<std::string>{"Load " + name});
    EXPECT_EQ(files.LastCalcFileName(), dir / "calc.cal");
    // The host's protocol is left alone.
    EXPECT_FALSE(fs::exists(SessionFile("HOSTCALC")));
}

// Each case expects one box naming the file and a reason. Afterwards the session, the call log,
// the remembered file and the temp folder must all still be untouched.
TEST_F(CalculationFilesTest, OpenThatCannotBeDoneSaysWhyAndChangesNothing) {
    // A folder whose name ends in .cal exists but cannot be read as a file.
    fs::create_directories(dir.path() / "folder.cal");
    WriteFile(dir / "notes.cal", "Shopping list\n[Values]\nl=1\n");
    // The explicit length 20 keeps the embedded NUL and the 0x01 byte: "[Object]\nObject=X\n" is
    // 18 characters, plus those two bytes.
    WriteFile(dir / "binary.cal", std::string("[Object]\nObject=X\n\0\x01", 20));
    WriteFile(dir / "other.cal", CalculationOf(protocol, session, "DIR|UNKNOWN"));
    // An [Object] section alone, without any protocol content, still counts as not a calculation
    // file.
    WriteFile(dir / "nosheet.cal", "[Object]\nObject=TEMPLATECALCULATION\n");
    const struct {
        std::string chosen;
        std::string box;
    } cases[] = {
        {dir / "missing.cal", "The calculation " + (dir / "missing.cal") +
                                  " could not be opened. The file does not exist."},
        {dir / "folder.cal", "The calculation " + (dir / "folder.cal") +
                                 " could not be opened. The file cannot be read."},
        {"/dev/zero", "The calculation /dev/zero could not be opened. The file cannot be read."},
        {dir / "notes.cal", "The calculation " + (dir / "notes.cal") +
                                " could not be opened. It is not a calculation file."},
        {dir / "binary.cal", "The calculation " + (dir / "binary.cal") +
                                 " could not be opened. It is not a calculation file."},
        {dir / "nosheet.cal", "The calculation " + (dir / "nosheet.cal") +
                                  " could not be opened. It is not a calculation file."},
        {dir / "other.cal", "The calculation " + (dir / "other.cal") +
                                " could not be opened. Its part type DIR|UNKNOWN is not in this "
                                "catalogue."},
    };
    // Box clears the collected messages, so each case starts with none.
    for (const auto& c : cases) {
        dialog.answers = {CalcFileChoice{c.chosen, dir.path().string()}};
        files.OpenCalculationFile();
        EXPECT_EQ(Box(), c.box);
        EXPECT_EQ(session.ProtocolName, "HOSTCALC") << c.chosen;
        EXPECT_TRUE(calls.empty()) << c.chosen;
        EXPECT_EQ(files.LastCalcFileName(), "") << c.chosen;
        // The temp folder must hold no .tmp file, even from a failure found after the copy.
        EXPECT_EQ(SessionFiles(), 0) << "a protocol of it was left in TEMP: " << c.chosen;
    }
}

// A chosen symlink is opened through to its target, and the session's DataFileName takes the part
// type stored in the file.
TEST_F(CalculationFilesTest, OpenFollowsALinkTheDesignerMade) {
    WriteFile(dir / "real.cal", CalculationOf(protocol, session, "DIR|HEXBOLT"));
    fs::create_symlink(dir / "real.cal", dir / "link.cal");
    dialog.answers = {Choose("link.cal")};
    files.OpenCalculationFile();
    EXPECT_EQ(Box(), "");
    EXPECT_NE(session.ProtocolName, "HOSTCALC");
    EXPECT_EQ(session.DataFileName, "DIR|HEXBOLT");
}

// Four targets that cannot be written: a missing folder, a read-only file, a directory and
// /dev/null. Each must produce its box before anything is stored, so the host protocol keeps its
// prepared text and no folder gets created.
TEST_F(CalculationFilesTest, SaveThatCannotBeDoneSaysWhyAndLeavesEverythingAsItWas) {
    WriteFile(SessionFile("HOSTCALC"), "[Acad]\nId=DRAWING-7\n");
    const std::string prepared = ReadFile(SessionFile("HOSTCALC"));
    WriteFile(dir / "locked.cal", "kept");
    // Only read bits are set, so the file has no write permission.
    fs::permissions(dir / "locked.cal", fs::perms::owner_read | fs::perms::group_read);
    fs::create_directories(dir.path() / "folder.cal");
    const std::string nowhere = (dir.path() / "nowhere" / "a.cal").string();
    const struct {
        std::string chosen;
        std::string box;
    } cases[] = {
        {nowhere,
         "The calculation could not be saved as " + nowhere + ". The folder does not exist."},
        {dir / "locked.cal", "The calculation could not be saved as " + (dir / "locked.cal") +
                                 ". The file is write-protected."},
        {dir / "folder.cal", "The calculation could not be saved as " + (dir / "folder.cal") +
                                 ". The file cannot be written there."},
        {"/dev/null", "The calculation could not be saved as /dev/null. The file cannot be "
                      "written there."},
    };
    for (const auto& c : cases) {
        dialog.answers = {CalcFileChoice{c.chosen, dir.path().string()}};
        files.SaveCalculationFile("TEMPLATECALCULATION");
        EXPECT_EQ(Box(), c.box);
        // No Store call: the target is checked before the form is stored into the host protocol.
        EXPECT_TRUE(calls.empty()) << "the host's protocol was stored into: " << c.chosen;
        EXPECT_EQ(ReadFile(SessionFile("HOSTCALC")), prepared);
        EXPECT_EQ(files.LastCalcFileName(), "") << c.chosen;
    }
    EXPECT_EQ(ReadFile(dir / "locked.cal"), "kept");
    EXPECT_FALSE(fs::exists(dir.path() / "nowhere"));
}

// Saving onto a symlink writes the file the link points at, and the link itself stays a link.
TEST_F(CalculationFilesTest, SaveOntoALinkReplacesTheFileItNamesAndKeepsTheLink) {
    WriteFile(dir / "real.cal", "old");
    fs::create_symlink(dir / "real.cal", dir / "link.cal");
    dialog.answers = {Choose("link.cal")};
    files.SaveCalculationFile("TEMPLATECALCULATION");
    EXPECT_EQ(Box(), "");
    EXPECT_TRUE(fs::is_symlink(dir / "link.cal"));
    EXPECT_EQ(ReadIniString(dir / "real.cal", "Object", "Object", ""), "TEMPLATECALCULATION");
}

// A calculation of another part type than the host's: the form is filled
// with the data file the opened protocol names, not the one of the start.
TEST_F(CalculationFilesTest, OpenTakesTheDataFileOfTheOpenedProtocol) {
    // The session starts on "hexbolt", but the file names "flange". The load callback records the
    // session's data file at the moment of loading; the store callback is null, since opening
    // needs none.
    WriteFile(dir / "flange.cal", CalculationOf(protocol, session, "flange"));
    session.DataFileName = "hexbolt";
    std::vector<std::string> shownWith;
    CalculationFiles opening{
        session, protocol, dialog, ui,
        ProtocolTransfer{[&](const std::string&) { shownWith.push_back(session.DataFileName); },
                         nullptr}};
    dialog.answers = {Choose("flange.cal")};
    opening.OpenCalculationFile();
    // One load, which already sees "flange": the session's data file is switched before the form
    // is filled.
    EXPECT_EQ(shownWith, (std::vector<std::string>{"flange"}));
}

// The copy fails and leaves the target's content when the source is missing or is a directory. An
// empty source does replace the target, leaving an empty file.
TEST(ReplaceFileWithCopy, LeavesTheTargetWhenTheCopyCannotBeMade) {
    TempDir dir;
    WriteFile(dir / "target", "kept");
    EXPECT_FALSE(ReplaceFileWithCopy(dir / "nothing", dir / "target"));
    EXPECT_FALSE(ReplaceFileWithCopy(dir.path(), dir / "target"));
    EXPECT_EQ(ReadFile(dir / "target"), "kept");
    WriteFile(dir / "empty", "");
    EXPECT_TRUE(ReplaceFileWithCopy(dir / "empty", dir / "target"));
    EXPECT_EQ(ReadFile(dir / "target"), "");
    // Neither a sibling nor the target's lock file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
    // A write-protected target is not replaced.
    WriteFile(dir / "protected.cal", "kept");
    fs::permissions(dir / "protected.cal", fs::perms::owner_read | fs::perms::group_read);
    // A target without write permission makes the call return false and keep its text.
    EXPECT_FALSE(ReplaceFileWithCopy(dir / "empty", dir / "protected.cal"));
    EXPECT_EQ(ReadFile(dir / "protected.cal"), "kept");
}

// The target ends up with mode owner read/write in both cases. A 0600 target keeps its narrower
// mode, and from owner_all plus set_uid both execute and the setuid bit are dropped.
TEST(ReplaceFileWithCopy, KeepsATargetsNarrowerModeAndNeverItsSpecialBits) {
    TempDir dir;
    WriteFile(dir / "session.tmp", "[Acad]\nId=1\n");
    for (const auto& [before, after] :
         {std::pair{fs::perms::owner_read | fs::perms::owner_write,
                    fs::perms::owner_read | fs::perms::owner_write},
          std::pair{fs::perms::owner_all | fs::perms::set_uid,
                    fs::perms::owner_read | fs::perms::owner_write}}) {
        WriteFile(dir / "saved.cal", "old");
        fs::permissions(dir / "saved.cal", before);
        EXPECT_TRUE(ReplaceFileWithCopy(dir / "session.tmp", dir / "saved.cal"));
        EXPECT_EQ(ReadFile(dir / "saved.cal"), "[Acad]\nId=1\n");
        EXPECT_EQ(fs::status(dir / "saved.cal").permissions(), after);
    }
}

} // namespace
} // namespace partcalc::testing
