#include "protocol_test_support.hpp"

#include <filesystem>
#include <functional>

namespace vokcomm::testing {
namespace {

namespace fs = std::filesystem;

TEST_F(ProtocolTest, TextsAreCutToTheRoomOfTheBufferAndNeverWrittenPastIt) {
    struct Case {
        std::string stored;
        std::size_t capacity;
        std::string expected;
    };
    const std::string fifty(50, 'x');
    const std::vector<Case> cases = {
        {"ISO", 50, "ISO"},
        {fifty, 50, fifty},                  // fills the buffer exactly
        {fifty + "yz", 50, fifty},           // one beyond
        {"mm", 2, "mm"},                     // the module's "ND" unit buffer
        {"abc", 1, "a"},                     // the smallest room
        {"ab\xc3\xa4", 3, "ab"},             // no half of a character
        {"ab\xc3\xa4", 4, "ab\xc3\xa4"},     // a character that just fits
        {"a\xe2\x82\xac", 3, "a"},           // three-byte character cut
        {"\xff\xfe\xfd\xfc", 2, "\xff\xfe"}, // bytes that are no UTF-8
    };
    ASSERT_EQ(Open("CUT"), COM_OK);
    for (const auto& c : cases) {
        const std::string context = c.stored + " in " + std::to_string(c.capacity);
        Com_PutGlobalData("CUT", "k", c.stored.c_str());
        Com_PutDataParam("CUT", "k", c.stored.c_str(), c.stored.c_str());
        Com_PutDataFile("CUT", c.stored.c_str());

        const auto global = Global("CUT", "k", c.capacity);
        EXPECT_EQ(global.status, COM_OK) << context;
        EXPECT_EQ(global.text, c.expected) << context;
        const auto param = Param("CUT", "k", c.capacity, c.capacity);
        EXPECT_EQ(param.value, c.expected) << context;
        EXPECT_EQ(param.unit, c.expected) << context;
        EXPECT_EQ(DataFile("CUT", c.capacity).text, c.expected) << context;
    }
    ASSERT_EQ(Com_CloseProtocol("CUT"), COM_OK);

    // The host's reading of a stored parameter follows the same rule.
    Buffer key(1);
    Buffer value(2);
    Buffer unit(3);
    ASSERT_EQ(Com_GetDataParamAt("CUT", 1, key.data(), value.data(), unit.data()), COM_OK);
    EXPECT_EQ(key.text(), "k");
    EXPECT_EQ(value.text(), "\xff\xfe");
    EXPECT_EQ(unit.text(), "\xff\xfe\xfd");
    EXPECT_TRUE(key.canaryIntact() && value.canaryIntact() && unit.canaryIntact());
}

TEST_F(ProtocolTest, AKeyNeverStoredGivesAnEmptyTextAndNotFound) {
    ASSERT_EQ(Open("EMPTY"), COM_OK);
    const auto global = Global("EMPTY", "Standard");
    EXPECT_EQ(global.status, COM_NOT_FOUND);
    EXPECT_EQ(global.text, "");
    const auto param = Param("EMPTY", "d");
    EXPECT_EQ(param.status, COM_NOT_FOUND);
    EXPECT_EQ(param.value, "");
    EXPECT_EQ(param.unit, "");
    const auto file = DataFile("EMPTY");
    EXPECT_EQ(file.status, COM_NOT_FOUND);
    EXPECT_EQ(file.text, "");
    // Stored empty is stored.
    Com_PutGlobalData("EMPTY", "Standard", "");
    EXPECT_EQ(Global("EMPTY", "Standard").status, COM_OK);
    EXPECT_EQ(Com_CloseProtocol("EMPTY"), COM_OK);
}

// Each call with one argument made wrong, and the status it must give.
struct BadCall {
    std::string what;
    std::function<std::int32_t()> call;
    std::int32_t status;
};

TEST_F(ProtocolTest, EveryCallRejectsWhatItCannotWorkWith) {
    ASSERT_EQ(Open("OPEN"), COM_OK);
    Com_PutGlobalData("OPEN", "k", "v");
    Com_PutDataParam("OPEN", "k", "v", "u");
    Com_PutDataFile("OPEN", "f");
    ASSERT_EQ(Com_CloseProtocol("OPEN"), COM_OK);
    ASSERT_EQ(Open("OPEN"), COM_OK);

    Buffer room(50);
    Buffer unit(8);
    Buffer noRoom(0);
    std::int32_t number = 0;
    char* none = nullptr;
    const std::vector<BadCall> calls = {
        {"open null", [&] { return Com_OpenProtocol(none); }, COM_ERR_NULL},
        {"close null", [&] { return Com_CloseProtocol(none); }, COM_ERR_NULL},
        {"close not open", [&] { return Com_CloseProtocol("SHUT"); }, COM_ERR_NOT_OPEN},
        {"close blank", [&] { return Com_CloseProtocol("  "); }, COM_ERR_NOT_OPEN},
        {"get global null protocol", [&] { return Com_GetGlobalData(none, "k", room.data()); },
         COM_ERR_NULL},
        {"get global null key", [&] { return Com_GetGlobalData("OPEN", none, room.data()); },
         COM_ERR_NULL},
        {"get global null value", [&] { return Com_GetGlobalData("OPEN", "k", none); },
         COM_ERR_NULL},
        {"get global not open", [&] { return Com_GetGlobalData("SHUT", "k", room.data()); },
         COM_ERR_NOT_OPEN},
        {"get global no room", [&] { return Com_GetGlobalData("OPEN", "k", noRoom.data()); },
         COM_ERR_BUFFER},
        {"put global null key", [&] { return Com_PutGlobalData("OPEN", none, "v"); }, COM_ERR_NULL},
        {"put global null value", [&] { return Com_PutGlobalData("OPEN", "k", none); },
         COM_ERR_NULL},
        {"put global not open", [&] { return Com_PutGlobalData("SHUT", "k", "v"); },
         COM_ERR_NOT_OPEN},
        {"get param null unit", [&] { return Com_GetDataParam("OPEN", "k", room.data(), none); },
         COM_ERR_NULL},
        {"get param not open",
         [&] { return Com_GetDataParam("SHUT", "k", room.data(), unit.data()); }, COM_ERR_NOT_OPEN},
        {"get param no room for value",
         [&] { return Com_GetDataParam("OPEN", "k", noRoom.data(), unit.data()); }, COM_ERR_BUFFER},
        {"get param no room for unit",
         [&] { return Com_GetDataParam("OPEN", "k", room.data(), noRoom.data()); }, COM_ERR_BUFFER},
        {"put param null unit", [&] { return Com_PutDataParam("OPEN", "k", "v", none); },
         COM_ERR_NULL},
        {"put param not open", [&] { return Com_PutDataParam("SHUT", "k", "v", "u"); },
         COM_ERR_NOT_OPEN},
        {"get file null", [&] { return Com_GetDataFile("OPEN", none); }, COM_ERR_NULL},
        {"get file not open", [&] { return Com_GetDataFile("SHUT", room.data()); },
         COM_ERR_NOT_OPEN},
        {"get file no room", [&] { return Com_GetDataFile("OPEN", noRoom.data()); },
         COM_ERR_BUFFER},
        {"put file null", [&] { return Com_PutDataFile("OPEN", none); }, COM_ERR_NULL},
        {"put file not open", [&] { return Com_PutDataFile("SHUT", "f"); }, COM_ERR_NOT_OPEN},
        {"put code null", [&] { return Com_PutDDErrCode(none, 1); }, COM_ERR_NULL},
        {"put code not open", [&] { return Com_PutDDErrCode("SHUT", 1); }, COM_ERR_NOT_OPEN},
        {"get code null code", [&] { return Com_GetDDErrCode("OPEN", nullptr); }, COM_ERR_NULL},
        {"count null count", [&] { return Com_GetDataParamCount("OPEN", nullptr); }, COM_ERR_NULL},
        {"count null protocol", [&] { return Com_GetDataParamCount(none, &number); }, COM_ERR_NULL},
        {"param at null key",
         [&] { return Com_GetDataParamAt("OPEN", 1, none, room.data(), unit.data()); },
         COM_ERR_NULL},
        {"param at no room",
         [&] { return Com_GetDataParamAt("OPEN", 1, noRoom.data(), room.data(), unit.data()); },
         COM_ERR_BUFFER},
    };
    for (const auto& bad : calls) {
        EXPECT_EQ(bad.call(), bad.status) << bad.what;
    }
    EXPECT_TRUE(room.canaryIntact() && unit.canaryIntact() && noRoom.canaryIntact());

    // None of them disturbed the open protocol.
    EXPECT_EQ(Global("OPEN", "k").text, "v");
    EXPECT_EQ(Param("OPEN", "k").unit, "u");
    EXPECT_EQ(DataFile("OPEN").text, "f");
    EXPECT_EQ(Com_CloseProtocol("OPEN"), COM_OK);
}

TEST_F(ProtocolTest, NamesThatCouldLeaveTheTempDirectoryAreRefused) {
    TempDir outside;
    const std::vector<std::string> names = {
        "../ESCAPE", "..",
        "a/b",       "a\\b",
        "X\x01Y",    "  ../ESCAPE  ",
        "TAB\tNAME", "/" + (outside.path() / "ABS").string(),
    };
    for (const auto& name : names) {
        EXPECT_EQ(Open(name), COM_ERR_BAD_NAME) << name;
        std::int32_t number = 0;
        EXPECT_EQ(Com_GetDDErrCode(name.c_str(), &number), COM_ERR_BAD_NAME) << name;
        EXPECT_EQ(Com_GetDataParamCount(name.c_str(), &number), COM_ERR_BAD_NAME) << name;
        Buffer a(8);
        Buffer b(8);
        Buffer c(8);
        EXPECT_EQ(Com_GetDataParamAt(name.c_str(), 1, a.data(), b.data(), c.data()),
                  COM_ERR_BAD_NAME)
            << name;
        // Never open, so nothing can be put into it either.
        EXPECT_EQ(Com_PutGlobalData(name.c_str(), "k", "v"), COM_ERR_NOT_OPEN) << name;
    }
    // `outside` lies in the temp directory too; no file was made anywhere.
    for (const auto& entry : fs::recursive_directory_iterator(temp.path())) {
        EXPECT_TRUE(entry.is_directory()) << entry.path();
    }
    EXPECT_FALSE(fs::exists(temp.path().parent_path() / "ESCAPE.tmp"));
}

TEST_F(ProtocolTest, BlanksAroundANameDoNotMakeAnotherProtocol) {
    ASSERT_EQ(Open("  Pad  "), COM_OK);
    EXPECT_EQ(Com_PutGlobalData("PAD", "Standard", "ISO"), COM_OK);
    EXPECT_EQ(Com_CloseProtocol(" pad"), COM_OK);
    EXPECT_TRUE(fs::exists(SessionFile("PAD")));
}

} // namespace
} // namespace vokcomm::testing
