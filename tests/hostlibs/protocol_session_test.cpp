/*
 * Follows a protocol from open to close, and the host's reads of its file. Puts are held by the
 * library, and its own gets see them at once over the file's current contents. Com_GetDDErrCode,
 * Com_GetDataParamCount and Com_GetDataParamAt read the session file alone and need no open
 * protocol, while Com_GetGlobalData on a closed protocol is refused. Protocol names and keys match
 * ignoring ASCII case, and a protocol's file is its upper-case name plus ".tmp" in the temp
 * directory named by tessaron.ini. A later put of a data parameter replaces its value, unit and
 * spelling, but the parameter keeps the place of its first put.
 */
#include "protocol_test_support.hpp"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <limits>
#include <set>

namespace vokcomm::testing {
namespace {

namespace fs = std::filesystem;

TEST_F(ProtocolTest, WhatIsPutComesBackBeforeAndAfterTheClose) {
    ASSERT_EQ(Open("Bolt1"), COM_OK);
    EXPECT_EQ(Com_PutGlobalData("Bolt1", "Standard", "ISO"), COM_OK);
    // A data file text with "|" in it is stored and read back whole.
    EXPECT_EQ(Com_PutDataFile("Bolt1", "HEXBOLT|PIN"), COM_OK);
    EXPECT_EQ(Com_PutDataParam("Bolt1", "TabKey", "HEXBOLT", "ND"), COM_OK);
    EXPECT_EQ(Com_PutDataParam("Bolt1", "d", "12.5", "mm"), COM_OK);
    EXPECT_EQ(Com_PutDDErrCode("Bolt1", 1), COM_OK);

    // Puts are seen at once, under any spelling of the protocol and the key.
    EXPECT_EQ(Global("BOLT1", "standard").text, "ISO");
    EXPECT_EQ(Param("bolt1", "D").value, "12.5");
    // The host's side reads the file only, which holds nothing yet.
    std::int32_t code = -7;
    // The return code is held in memory until the close, and this get reads the file only. On
    // COM_NOT_FOUND the output is still set, so -7 becomes 0.
    EXPECT_EQ(Com_GetDDErrCode("Bolt1", &code), COM_NOT_FOUND);
    EXPECT_EQ(code, 0);

    ASSERT_EQ(Com_CloseProtocol("Bolt1"), COM_OK);
    // Opened as "Bolt1", the file is named in upper case.
    EXPECT_TRUE(fs::exists(SessionFile("BOLT1")));
    // Once closed, gets on the protocol are refused rather than read from the file.
    EXPECT_EQ(Com_GetGlobalData("Bolt1", "Standard", Buffer(50).data()), COM_ERR_NOT_OPEN);

    // Reopening under another spelling reads back what the close wrote.
    ASSERT_EQ(Open("bolt1"), COM_OK);
    const auto standard = Global("bolt1", "Standard");
    EXPECT_EQ(standard.status, COM_OK);
    EXPECT_EQ(standard.text, "ISO");
    const auto file = DataFile("bolt1");
    EXPECT_EQ(file.status, COM_OK);
    EXPECT_EQ(file.text, "HEXBOLT|PIN");
    const auto d = Param("bolt1", "d");
    EXPECT_EQ(d.status, COM_OK);
    EXPECT_EQ(d.value, "12.5");
    EXPECT_EQ(d.unit, "mm");
    EXPECT_EQ(Com_CloseProtocol("bolt1"), COM_OK);

    // After the close the file holds ReturnCode=1, and the host's read needs no open protocol.
    EXPECT_EQ(Com_GetDDErrCode("BOLT1", &code), COM_OK);
    EXPECT_EQ(code, 1);
}

TEST_F(ProtocolTest, ALaterPutReplacesTheValueButKeepsTheParameterInItsPlace) {
    ASSERT_EQ(Open("ORDER"), COM_OK);
    Com_PutDataParam("ORDER", "TabKey", "PIN", "ND");
    Com_PutDataParam("ORDER", "d", "8", "mm");
    Com_PutDataParam("ORDER", "l", "40", "mm");
    ASSERT_EQ(Com_CloseProtocol("ORDER"), COM_OK);

    ASSERT_EQ(Open("ORDER"), COM_OK);
    // "s" is new, so it goes to the end. "D" matches the earlier "d" ignoring case, so it stays
    // second but takes the value 10, the unit "in" and the spelling "D".
    Com_PutDataParam("ORDER", "s", "1", "");
    Com_PutDataParam("ORDER", "D", "10", "in");
    Com_PutGlobalData("ORDER", "Standard", "DIN");
    // For global data too, the later put wins: the value becomes ISO and the spelling STANDARD.
    Com_PutGlobalData("ORDER", "STANDARD", "ISO");
    EXPECT_EQ(Global("ORDER", "standard").text, "ISO");
    ASSERT_EQ(Com_CloseProtocol("ORDER"), COM_OK);

    std::int32_t count = 0;
    ASSERT_EQ(Com_GetDataParamCount("ORDER", &count), COM_OK);
    // Four parameters: TabKey, D (formerly d), l and s. The repeated key added no row.
    ASSERT_EQ(count, 4);
    const std::vector<std::vector<std::string>> expected = {
        {"TabKey", "PIN", "ND"}, {"D", "10", "in"}, {"l", "40", "mm"}, {"s", "1", ""}};
    // Positions are counted from 1, in the order of first put.
    for (std::int32_t i = 1; i <= count; ++i) {
        Buffer key(20);
        Buffer value(50);
        Buffer unit(8);
        ASSERT_EQ(Com_GetDataParamAt("ORDER", i, key.data(), value.data(), unit.data()), COM_OK);
        const auto& row = expected[static_cast<std::size_t>(i - 1)];
        EXPECT_EQ(key.text(), row[0]);
        EXPECT_EQ(value.text(), row[1]);
        EXPECT_EQ(unit.text(), row[2]);
    }
    // 0, -1 and count + 1 fall outside the range. Each returns COM_NOT_FOUND and writes an empty
    // key over the buffer's blanks.
    for (const std::int32_t outside : {0, -1, 5}) {
        Buffer key(20);
        Buffer value(50);
        Buffer unit(8);
        EXPECT_EQ(Com_GetDataParamAt("ORDER", outside, key.data(), value.data(), unit.data()),
                  COM_NOT_FOUND);
        EXPECT_EQ(key.text(), "");
    }
}

// Many keys in one open, each put again in another case: every later put finds
// its key among hundreds, keeps its place and takes the latest spelling; keys
// that differ beyond ASCII case stay apart.
TEST_F(ProtocolTest, RepeatedPutsAmongManyKeysFindTheirKeyIgnoringCase) {
    constexpr int kKeys = 300;
    ASSERT_EQ(Open("MANY"), COM_OK);
    for (int i = 1; i <= kKeys; ++i) {
        const std::string key = "Key" + std::to_string(i);
        ASSERT_EQ(Com_PutDataParam("MANY", key.c_str(), "first", "mm"), COM_OK);
        ASSERT_EQ(Com_PutGlobalData("MANY", key.c_str(), "first"), COM_OK);
    }
    // Counts down from 300 in steps of 7 (300, 293, ..., 6), so a key is put again exactly when
    // (300 - i) % 7 == 0, as checked below.
    for (int i = kKeys; i >= 1; i -= 7) {
        const std::string key = "KEY" + std::to_string(i);
        ASSERT_EQ(Com_PutDataParam("MANY", key.c_str(), ("v" + std::to_string(i)).c_str(), "in"),
                  COM_OK);
        // Global data is put again under a third spelling, "key", and must still find the "Key"
        // entry.
        ASSERT_EQ(Com_PutGlobalData("MANY", ("key" + std::to_string(i)).c_str(), "later"), COM_OK);
    }
    // These two non-ASCII keys differ beyond ASCII case. They must stay two entries, which the
    // count of kKeys + 2 confirms.
    ASSERT_EQ(Com_PutDataParam("MANY", "\xc3\x84", "upper umlaut", ""), COM_OK);
    ASSERT_EQ(Com_PutDataParam("MANY", "\xc3\xa4", "lower umlaut", ""), COM_OK);
    EXPECT_EQ(Param("MANY", "kEy300").value, "v300");
    // 299 is not on the step of 7 (300 - 299 = 1), so it keeps its first value.
    EXPECT_EQ(Param("MANY", "key299").value, "first");
    EXPECT_EQ(Global("MANY", "KEY293").text, "later");
    EXPECT_EQ(Param("MANY", "\xc3\x84").value, "upper umlaut");
    ASSERT_EQ(Com_CloseProtocol("MANY"), COM_OK);

    std::int32_t count = 0;
    ASSERT_EQ(Com_GetDataParamCount("MANY", &count), COM_OK);
    ASSERT_EQ(count, kKeys + 2);
    for (std::int32_t i = 1; i <= kKeys; ++i) {
        Buffer key(20);
        Buffer value(50);
        Buffer unit(8);
        ASSERT_EQ(Com_GetDataParamAt("MANY", i, key.data(), value.data(), unit.data()), COM_OK);
        // For example, i = 293 gives 300 - 293 = 7, so the row is "KEY293", "v293", "in". i = 292
        // gives "Key292", "first", "mm".
        const bool putAgain = (kKeys - i) % 7 == 0;
        const std::string number = std::to_string(i);
        EXPECT_EQ(key.text(), (putAgain ? "KEY" : "Key") + number);
        EXPECT_EQ(value.text(), putAgain ? "v" + number : "first");
        EXPECT_EQ(unit.text(), putAgain ? "in" : "mm");
    }
    ASSERT_EQ(Open("MANY"), COM_OK);
    // After reopening, global data read from the file still shows which keys got the later put.
    EXPECT_EQ(Global("MANY", "Key293").text, "later");
    EXPECT_EQ(Global("MANY", "Key292").text, "first");
    EXPECT_EQ(Param("MANY", "\xc3\xa4").value, "lower umlaut");
    ASSERT_EQ(Com_CloseProtocol("MANY"), COM_OK);
}

TEST_F(ProtocolTest, GetsSeeTheFileAsItIsNowWithThePutsOverIt) {
    WriteFile(SessionFile("HOSTMADE"),
              "[GlobalData]\nStandard=ISO\nLanguage=DE\n[DataParams]\nd=6|mm\n");
    ASSERT_EQ(Open("HostMade"), COM_OK);
    EXPECT_EQ(Global("HostMade", "Language").text, "DE");
    Com_PutGlobalData("HostMade", "Language", "EN");
    EXPECT_EQ(Global("HostMade", "Language").text, "EN");
    EXPECT_EQ(Global("HostMade", "Standard").text, "ISO");
    // The host changes the file while the protocol is open.
    WriteFile(SessionFile("HOSTMADE"), "[GlobalData]\nStandard=ANSI\n[DataParams]\nd=8|mm\n");
    EXPECT_EQ(Global("HostMade", "Standard").text, "ANSI");
    // The DataParams entry "d=8|mm" splits at "|" into the value 8 and the unit mm.
    EXPECT_EQ(Param("HostMade", "d").value, "8");
    EXPECT_EQ(Com_CloseProtocol("HostMade"), COM_OK);
}

TEST_F(ProtocolTest, OpeningAnOpenProtocolAgainKeepsWhatWasPut) {
    ASSERT_EQ(Open("TWICE"), COM_OK);
    Com_PutGlobalData("TWICE", "Standard", "ISO");
    // A second open of an open protocol, under any spelling, keeps its puts. Opens are not
    // counted: one close ends it and a second close finds nothing open.
    ASSERT_EQ(Open("twice"), COM_OK);
    EXPECT_EQ(Global("TWICE", "Standard").text, "ISO");
    ASSERT_EQ(Com_CloseProtocol("TWICE"), COM_OK);
    EXPECT_EQ(Com_CloseProtocol("TWICE"), COM_ERR_NOT_OPEN);
}

TEST_F(ProtocolTest, ANewProtocolGetsAFreshUpperCaseNameAndItsFile) {
    std::set<std::string> names;
    // A 20-blank buffer must still hold a whole name. Each pass must also give a name not seen
    // before, so four passes yield four names.
    for (const std::size_t blanks : {200U, 20U, 200U, 200U}) {
        Buffer name(blanks);
        ASSERT_EQ(Com_OpenProtocol(name.data()), COM_OK);
        EXPECT_TRUE(name.canaryIntact());
        const std::string created = name.text();
        ASSERT_FALSE(created.empty());
        EXPECT_TRUE(std::all_of(created.begin(), created.end(), [](unsigned char c) {
            return std::isupper(c) || std::isdigit(c);
        })) << created;
        // The file exists as soon as the open returns, before any put or close.
        EXPECT_TRUE(fs::is_regular_file(SessionFile(created))) << created;
        names.insert(created);
        // The new protocol is open under its name.
        EXPECT_EQ(Com_PutGlobalData(created.c_str(), "Standard", "ISO"), COM_OK);
        EXPECT_EQ(Com_CloseProtocol(created.c_str()), COM_OK);
    }
    EXPECT_EQ(names.size(), 4U);
}

TEST_F(ProtocolTest, ANewProtocolNeedsRoomForItsName) {
    // No room at all, and less room than any name takes: nothing is made.
    for (const std::size_t blanks : {0U, 3U}) {
        Buffer name(blanks);
        EXPECT_EQ(Com_OpenProtocol(name.data()), COM_ERR_BUFFER) << blanks;
        EXPECT_TRUE(name.canaryIntact());
    }
    // The temp directory stays empty: a refused open creates no file.
    EXPECT_TRUE(fs::is_empty(temp.path()));
}

TEST_F(ProtocolTest, TheTempDirectoryComesFromTessaronIniLikeTheModuleFindsIt) {
    TempDir hostTemp;
    // Named in lower case: the library finds it as the module does.
    WriteFile(home / "tessaron.ini", HostIniText({}, hostTemp.path().string() + "/"));
    ASSERT_EQ(Open("WHERE"), COM_OK);
    Com_PutGlobalData("WHERE", "Standard", "ISO");
    ASSERT_EQ(Com_CloseProtocol("WHERE"), COM_OK);
    EXPECT_TRUE(fs::exists(hostTemp.path() / "WHERE.tmp"));
    // The fixture's default temp directory is not used once tessaron.ini names another.
    EXPECT_FALSE(fs::exists(SessionFile("WHERE")));

    const std::string created = NewProtocol();
    EXPECT_TRUE(fs::exists(hostTemp.path() / (created + ".tmp")));
    EXPECT_EQ(Com_CloseProtocol(created.c_str()), COM_OK);
}

TEST_F(ProtocolTest, TheHostReadsTheReturnCodeFromTheFileAlone) {
    struct Case {
        std::string line;
        std::int32_t status;
        std::int32_t code;
    };
    // A code must be a whole 32-bit integer. Int32 min passes, while 2147483648 overflows and is
    // refused, as are trailing junk, an empty value and a missing key. Each refusal also sets the
    // code to 0. The key matches ignoring case, and blanks around "=" are trimmed.
    const std::vector<Case> cases = {
        {"ReturnCode=1", COM_OK, 1},
        {"returncode = -2147483648", COM_OK, std::numeric_limits<std::int32_t>::min()},
        {"ReturnCode=0", COM_OK, 0},
        {"ReturnCode=2147483648", COM_NOT_FOUND, 0},
        {"ReturnCode=1x", COM_NOT_FOUND, 0},
        {"ReturnCode=", COM_NOT_FOUND, 0},
        {"Other=1", COM_NOT_FOUND, 0},
    };
    for (const auto& c : cases) {
        // Each case overwrites the file, and "code" finds CODE.tmp without any open.
        WriteFile(SessionFile("CODE"), "[Protocol]\n" + c.line + "\n");
        std::int32_t code = 99;
        EXPECT_EQ(Com_GetDDErrCode("code", &code), c.status) << c.line;
        EXPECT_EQ(code, c.code) << c.line;
    }
    std::int32_t code = 99;
    std::int32_t count = 99;
    // With no file at all, both reads return COM_NOT_FOUND and the count is set to 0.
    EXPECT_EQ(Com_GetDDErrCode("NOFILE", &code), COM_NOT_FOUND);
    EXPECT_EQ(Com_GetDataParamCount("NOFILE", &count), COM_NOT_FOUND);
    EXPECT_EQ(count, 0);
}

TEST_F(ProtocolTest, TheLastReturnCodePutIsTheOneStored) {
    ASSERT_EQ(Open("CANCEL"), COM_OK);
    Com_PutDDErrCode("CANCEL", 1);
    // The later put replaces the earlier one: 1, then 0, stores 0.
    Com_PutDDErrCode("CANCEL", 0);
    ASSERT_EQ(Com_CloseProtocol("CANCEL"), COM_OK);
    std::int32_t code = 99;
    EXPECT_EQ(Com_GetDDErrCode("CANCEL", &code), COM_OK);
    EXPECT_EQ(code, 0);
}

} // namespace
} // namespace vokcomm::testing
