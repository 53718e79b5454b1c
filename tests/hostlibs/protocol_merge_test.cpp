/*
 * Checks how closing a protocol merges its puts into a session file that the host and the module
 * also write. Each test writes a session file, opens the protocol by name, puts values and closes.
 * The close must add new sections after the host's text, or update the library's own entries in
 * place, and leave every other line as it was. It must also read the file as it is at close time,
 * so that writes made while the protocol was open survive. A close that cannot write returns
 * COM_ERR_WRITE and leaves the file alone. The protocol then stays open with its puts until a
 * later close succeeds or Com_DiscardProtocol drops them.
 */
#include "protocol_test_support.hpp"
#include "util/ini_document.h"
#include "util/ini_file.h"

#include <filesystem>
#include <unistd.h>

namespace vokcomm::testing {
namespace {

namespace fs = std::filesystem;
using partcalc::IniDocument;

// What the host and the module keep in a session file, written the way a
// person would: remarks, odd spacing, CR LF.
const std::string kHostSections = "; prepared by the host\r\n"
                                  "[Acad]\r\n"
                                  "Id=7\r\n"
                                  "ReCalc = 1\r\n"
                                  "\r\n"
                                  "[Main]\r\n"
                                  "View=Top\r\n"
                                  "[Data]\r\n"
                                  "UsedLinkage=\r\n"
                                  "[Object]\r\n"
                                  "Object=TEMPLATECALCULATION\r\n"
                                  "[Returns]\r\n"
                                  "UsedLinkage=x\r\n"
                                  "[Custom]\r\n"
                                  "Standard=keep me\r\n";

// Makes one put of each kind, so a close has something to write in each section the library owns.
// The tests later expect GlobalData Standard=ISO and Protocol ReturnCode=1 from these puts.
void PutSomething(const char* protocol) {
    EXPECT_EQ(Com_PutGlobalData(protocol, "Standard", "ISO"), COM_OK);
    EXPECT_EQ(Com_PutDataParam(protocol, "d", "12", "mm"), COM_OK);
    EXPECT_EQ(Com_PutDataFile(protocol, "HEXBOLT"), COM_OK);
    EXPECT_EQ(Com_PutDDErrCode(protocol, 1), COM_OK);
}

TEST_F(ProtocolTest, TheCloseAddsItsSectionsAndLeavesEveryOtherLineAsItWas) {
    WriteFile(SessionFile("MERGE"), kHostSections);
    ASSERT_EQ(Open("MERGE"), COM_OK);
    PutSomething("MERGE");
    ASSERT_EQ(Com_CloseProtocol("MERGE"), COM_OK);

    const std::string merged = ReadFile(SessionFile("MERGE"));
    // The host's text, with its remark, odd spacing and CR LF, must stay a byte-exact prefix, so
    // everything the close adds comes after it.
    ASSERT_TRUE(merged.starts_with(kHostSections)) << merged;
    // Only the tail is parsed. None of the host's sections may appear there again; only the
    // library's sections, such as GlobalData, may.
    const auto document = IniDocument::Parse(merged.substr(kHostSections.size()));
    for (const char* section : {"Acad", "Main", "Data", "Object", "Returns", "Custom"}) {
        EXPECT_FALSE(document.HasSection(section)) << section;
    }
    EXPECT_EQ(document.Get("GlobalData", "Standard"), "ISO");
}

TEST_F(ProtocolTest, WritesOfOthersBetweenOpenAndCloseSurvive) {
    WriteFile(SessionFile("HOSTW"), kHostSections);
    ASSERT_EQ(Open("HOSTW"), COM_OK);
    PutSomething("HOSTW");
    // The host and the module write their keys while the protocol is open.
    partcalc::WriteIniString(SessionFile("HOSTW"), "Acad", "Id", "42");
    // Adds a section the file did not have at open; it must survive the close as well.
    partcalc::WriteIniString(SessionFile("HOSTW"), "View", "Main", "Front");
    ASSERT_EQ(Com_CloseProtocol("HOSTW"), COM_OK);

    const auto document = IniDocument::Parse(ReadFile(SessionFile("HOSTW")));
    EXPECT_EQ(document.Get("Acad", "Id"), "42");
    EXPECT_EQ(document.Get("Acad", "ReCalc"), "1");
    EXPECT_EQ(document.Get("View", "Main"), "Front");
    EXPECT_EQ(document.Get("Custom", "Standard"), "keep me");
    EXPECT_EQ(document.Get("GlobalData", "Standard"), "ISO");
    // The 1 comes from Com_PutDDErrCode in PutSomething.
    EXPECT_EQ(document.Get("Protocol", "ReturnCode"), "1");
}

TEST_F(ProtocolTest, EarlierEntriesOfTheLibraryAreUpdatedInPlace) {
    const std::string before = "[Acad]\nId=7\n"
                               "[GlobalData]\nStandard=DIN\nLanguage=DE\n"
                               "[Main]\nView=Top\n";
    WriteFile(SessionFile("INPLACE"), before);
    ASSERT_EQ(Open("INPLACE"), COM_OK);
    // The lower-case key matches the existing Standard ignoring case. The line is rewritten where
    // it stands, with the new spelling, and Language and the other sections keep their order and
    // their LF endings.
    Com_PutGlobalData("INPLACE", "standard", "ISO");
    ASSERT_EQ(Com_CloseProtocol("INPLACE"), COM_OK);
    EXPECT_EQ(ReadFile(SessionFile("INPLACE")), "[Acad]\nId=7\n"
                                                "[GlobalData]\nstandard=ISO\nLanguage=DE\n"
                                                "[Main]\nView=Top\n");
}

TEST_F(ProtocolTest, AFileDeletedAndRewrittenWhileOpenGetsOnlyTheNewLinesAndThePuts) {
    WriteFile(SessionFile("VOKCLIP"), "[GlobalData]\nOld=1\n[Acad]\nId=3\n");
    ASSERT_EQ(Open("VOKCLIP"), COM_OK);
    // The close merges into the file that exists at close, so Acad and GlobalData Old, seen only
    // at open, must not come back.
    fs::remove(SessionFile("VOKCLIP"));
    partcalc::WriteIniString(SessionFile("VOKCLIP"), "Object", "Object", "TEMPLATECALCULATION");
    PutSomething("VOKCLIP");
    ASSERT_EQ(Com_CloseProtocol("VOKCLIP"), COM_OK);

    const auto document = IniDocument::Parse(ReadFile(SessionFile("VOKCLIP")));
    EXPECT_EQ(document.Get("Object", "Object"), "TEMPLATECALCULATION");
    EXPECT_FALSE(document.HasSection("Acad"));
    EXPECT_EQ(document.Get("GlobalData", "Old"), std::nullopt);
    EXPECT_EQ(document.Get("GlobalData", "Standard"), "ISO");
}

TEST_F(ProtocolTest, ACloseWithoutPutsWritesNothing) {
    WriteFile(SessionFile("QUIET"), kHostSections);
    // The file is read-only, yet the close below returns COM_OK. With no puts the close must not
    // try to write at all.
    fs::permissions(SessionFile("QUIET"), fs::perms::owner_read);
    ASSERT_EQ(Open("QUIET"), COM_OK);
    // A get is not a put and gives no reason to write. It finds nothing because kHostSections has
    // no GlobalData section.
    EXPECT_EQ(Global("QUIET", "Standard").status, COM_NOT_FOUND);
    EXPECT_EQ(Com_CloseProtocol("QUIET"), COM_OK);
    EXPECT_EQ(ReadFile(SessionFile("QUIET")), kHostSections);
}

TEST_F(ProtocolTest, AReadOnlySessionFileFailsTheCloseAndStaysAsItWas) {
    WriteFile(SessionFile("LOCKED"), kHostSections);
    // Group read is set as well, so the check after the failed close shows the mode was left
    // exactly as it was, with no write bit added.
    fs::permissions(SessionFile("LOCKED"), fs::perms::owner_read | fs::perms::group_read);
    ASSERT_EQ(Open("LOCKED"), COM_OK);
    PutSomething("LOCKED");
    EXPECT_EQ(Com_CloseProtocol("LOCKED"), COM_ERR_WRITE);
    EXPECT_EQ(ReadFile(SessionFile("LOCKED")), kHostSections);
    EXPECT_EQ(fs::status(SessionFile("LOCKED")).permissions(),
              fs::perms::owner_read | fs::perms::group_read);

    // Nothing put is lost: the protocol stays open, and a later close writes.
    EXPECT_EQ(Global("LOCKED", "Standard").text, "ISO");
    // Adding owner write keeps the read bits, so the second close writes into the same file.
    fs::permissions(SessionFile("LOCKED"), fs::perms::owner_write, fs::perm_options::add);
    ASSERT_EQ(Com_CloseProtocol("LOCKED"), COM_OK);
    const auto document = IniDocument::Parse(ReadFile(SessionFile("LOCKED")));
    EXPECT_EQ(document.Get("GlobalData", "Standard"), "ISO");
    // The retried close still merges, keeping the host's Acad entry.
    EXPECT_EQ(document.Get("Acad", "Id"), "7");
}

TEST_F(ProtocolTest, DiscardForgetsThePutsOfAFailedCloseWithoutWriting) {
    WriteFile(SessionFile("LOCKED"), kHostSections);
    fs::permissions(SessionFile("LOCKED"), fs::perms::owner_read | fs::perms::group_read);
    ASSERT_EQ(Open("LOCKED"), COM_OK);
    PutSomething("LOCKED");
    ASSERT_EQ(Com_CloseProtocol("LOCKED"), COM_ERR_WRITE);
    // Discard drops the held puts and closes the protocol without touching the file. A second
    // discard finds nothing open, and a null name is refused.
    EXPECT_EQ(Com_DiscardProtocol("LOCKED"), COM_OK);
    EXPECT_EQ(Com_DiscardProtocol("LOCKED"), COM_ERR_NOT_OPEN);
    EXPECT_EQ(Com_DiscardProtocol(nullptr), COM_ERR_NULL);

    // The next open starts from the file alone: a close hands on only its own puts.
    fs::permissions(SessionFile("LOCKED"), fs::perms::owner_write, fs::perm_options::add);
    ASSERT_EQ(Open("LOCKED"), COM_OK);
    // The discarded Standard is gone, because the failed close never reached the file.
    EXPECT_EQ(Global("LOCKED", "Standard").status, COM_NOT_FOUND);
    ASSERT_EQ(Com_PutDDErrCode("LOCKED", 0), COM_OK);
    ASSERT_EQ(Com_CloseProtocol("LOCKED"), COM_OK);
    const auto document = IniDocument::Parse(ReadFile(SessionFile("LOCKED")));
    EXPECT_EQ(document.Get("GlobalData", "Standard"), std::nullopt);
    // ReturnCode holds only this open's put of 0. The file had no Protocol section, since the
    // failed close wrote nothing.
    EXPECT_EQ(document.Get("Protocol", "ReturnCode"), "0");
}

TEST_F(ProtocolTest, AMissingTempDirectoryFailsTheCloseAndTheNewProtocol) {
    // The "gone" directory is never created before the first close. The host ini names it as the
    // temp directory.
    const std::string missing = (temp.path() / "gone").string();
    WriteHostIni(home.path(), {}, missing);

    // A named protocol opens (its file may come later) but cannot be written.
    ASSERT_EQ(Open("NOWHERE"), COM_OK);
    PutSomething("NOWHERE");
    EXPECT_EQ(Com_CloseProtocol("NOWHERE"), COM_ERR_WRITE);

    Buffer name(200);
    // An unnamed open must create its file in the temp directory, so it fails. The 200 blanks come
    // back untouched and no directory is made.
    EXPECT_EQ(Com_OpenProtocol(name.data()), COM_ERR_WRITE);
    EXPECT_EQ(name.text(), std::string(200, ' '));
    EXPECT_FALSE(fs::exists(missing));

    // Once the directory is there, the protocol that stayed open is written.
    fs::create_directory(missing);
    EXPECT_EQ(Com_CloseProtocol("NOWHERE"), COM_OK);
    // The protocol was opened as "NOWHERE", so its file is NOWHERE.tmp in the directory that now
    // exists.
    EXPECT_TRUE(fs::exists(fs::path(missing) / "NOWHERE.tmp"));
}

TEST_F(ProtocolTest, AReadOnlyTempDirectoryFailsTheClose) {
    // Root can write into a directory without write permission, so the close would succeed and the
    // failure could not be seen.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes into read-only directories";
    }
    ASSERT_EQ(Open("RODIR"), COM_OK);
    PutSomething("RODIR");
    // Read and execute only: files in the directory can be found, but no new file can be created
    // there.
    fs::permissions(temp.path(), fs::perms::owner_read | fs::perms::owner_exec);
    EXPECT_EQ(Com_CloseProtocol("RODIR"), COM_ERR_WRITE);
    // Full rights come back before the checks, so the second close can write and the fixture can
    // clean up.
    fs::permissions(temp.path(), fs::perms::owner_all);
    // The failed close left no partial file behind.
    EXPECT_FALSE(fs::exists(SessionFile("RODIR")));
    // The protocol stayed open after the failure, so this close still has its puts and writes
    // them.
    EXPECT_EQ(Com_CloseProtocol("RODIR"), COM_OK);
}

} // namespace
} // namespace vokcomm::testing
