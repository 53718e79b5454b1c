/*
 * Round-trips texts that ini syntax would bend: separators, quotes, remark markers, edge blanks,
 * line breaks, "%" and "|". They go through a put, a close, a reopen and a get, and for keys also
 * through the host's indexed read. Values, units, data file names and keys must come back byte for
 * byte, and keys still match ignoring ASCII case. A file written by hand is instead read with
 * ordinary ini trimming and quote removal.
 */
#include "protocol_test_support.hpp"

namespace vokcomm::testing {
namespace {

// Texts that an ini line would bend: separators, quotes, remarks, blanks at
// the ends, line breaks, the library's own escape and separator characters.
const std::vector<std::string> kAwkwardTexts = {
    "plain",
    "a=b=c",
    "\"quoted\"",
    "'single'",
    "\"",
    "'",
    "\"half",
    "half'",
    "  leading",
    "trailing  ",
    " ",
    "\t tab \t",
    ";remark",
    "# hash",
    "[Acad]",
    "50%",
    "%41%4",
    "%%",
    "a|b|c",
    "|",
    "line\nbreak",
    "cr\r\nlf",
    "C:\\data\\bolt.cbf",
    "gr\xc3\xb6\xc3\x9f"
    "e \xe2\x82\xac",
    "",
};

TEST_F(ProtocolTest, AwkwardValuesComeBackExactlyAfterTheClose) {
    const std::string name = NewProtocol();
    const char* protocol = name.c_str();
    // Each text is put under key "k<i>" as a global value and as both the value and the unit of a
    // data parameter, so all three stores see every text.
    for (std::size_t i = 0; i < kAwkwardTexts.size(); ++i) {
        const std::string key = "k" + std::to_string(i);
        const std::string& text = kAwkwardTexts[i];
        ASSERT_EQ(Com_PutGlobalData(protocol, key.c_str(), text.c_str()), COM_OK);
        ASSERT_EQ(Com_PutDataParam(protocol, key.c_str(), text.c_str(), text.c_str()), COM_OK);
    }
    ASSERT_EQ(Com_CloseProtocol(protocol), COM_OK);

    ASSERT_EQ(Open(name), COM_OK);
    for (std::size_t i = 0; i < kAwkwardTexts.size(); ++i) {
        const std::string key = "k" + std::to_string(i);
        const std::string& text = kAwkwardTexts[i];
        // A room of 60 gives space beyond the default room of 50.
        const auto global = Global(name, key, 60);
        EXPECT_EQ(global.status, COM_OK) << text;
        EXPECT_EQ(global.text, text);
        const auto param = Param(name, key, 60, 60);
        EXPECT_EQ(param.status, COM_OK) << text;
        EXPECT_EQ(param.value, text);
        // A unit holding "|" must come back whole even though "|" separates value and unit in the
        // file.
        EXPECT_EQ(param.unit, text);
    }
    ASSERT_EQ(Com_CloseProtocol(protocol), COM_OK);
}

TEST_F(ProtocolTest, AwkwardDataFileNamesComeBackExactly) {
    // Each text needs its own open and close, because a protocol holds one data file entry, and
    // the reopen must read this text back.
    for (const auto& text : kAwkwardTexts) {
        ASSERT_EQ(Open("FILES"), COM_OK);
        ASSERT_EQ(Com_PutDataFile("FILES", text.c_str()), COM_OK);
        ASSERT_EQ(Com_CloseProtocol("FILES"), COM_OK);
        ASSERT_EQ(Open("FILES"), COM_OK);
        EXPECT_EQ(DataFile("FILES").text, text);
        ASSERT_EQ(Com_CloseProtocol("FILES"), COM_OK);
    }
}

TEST_F(ProtocolTest, AwkwardKeysComeBackExactlyAndMatchIgnoringCase) {
    ASSERT_EQ(Open("KEYS"), COM_OK);
    for (const auto& key : kAwkwardTexts) {
        // The "g" and "p" prefixes keep each value distinct from its key, even for the empty key.
        ASSERT_EQ(Com_PutGlobalData("KEYS", key.c_str(), ("g" + key).c_str()), COM_OK);
        ASSERT_EQ(Com_PutDataParam("KEYS", key.c_str(), ("p" + key).c_str(), "u"), COM_OK);
    }
    ASSERT_EQ(Com_CloseProtocol("KEYS"), COM_OK);

    // The host reads the keys back as they were put, in that order.
    std::int32_t count = 0;
    ASSERT_EQ(Com_GetDataParamCount("KEYS", &count), COM_OK);
    // One row per text shows that no two awkward keys were merged or dropped.
    ASSERT_EQ(static_cast<std::size_t>(count), kAwkwardTexts.size());
    for (std::int32_t i = 1; i <= count; ++i) {
        Buffer key(60);
        Buffer value(60);
        Buffer unit(8);
        ASSERT_EQ(Com_GetDataParamAt("KEYS", i, key.data(), value.data(), unit.data()), COM_OK);
        const std::string& expected = kAwkwardTexts[static_cast<std::size_t>(i - 1)];
        EXPECT_EQ(key.text(), expected);
        EXPECT_EQ(value.text(), "p" + expected);
    }

    ASSERT_EQ(Open("KEYS"), COM_OK);
    for (const auto& key : kAwkwardTexts) {
        EXPECT_EQ(Global("KEYS", key, 60).text, "g" + key) << key;
    }
    EXPECT_EQ(Global("KEYS", "PLAIN").text, "gplain");
    // "[ACAD]" finds the key "[Acad]" ignoring case, and the key did not start a new section in
    // the file.
    EXPECT_EQ(Global("KEYS", "[ACAD]").text, "g[Acad]");
    EXPECT_EQ(Param("KEYS", "C:\\DATA\\BOLT.CBF", 60).value, "pC:\\data\\bolt.cbf");
    // A blank at the end is part of the key.
    EXPECT_EQ(Global("KEYS", "trailing").status, COM_NOT_FOUND);
    ASSERT_EQ(Com_CloseProtocol("KEYS"), COM_OK);
}

TEST_F(ProtocolTest, EntriesWrittenByHandReadAsWritten) {
    // Hand-written entries: blanks around "=" and at the end are trimmed, quotes are stripped
    // while keeping the blanks inside them, and "%" is read literally.
    WriteFile(SessionFile("HAND"), "[GlobalData]\n"
                                   "Standard = ISO 4017 \n"
                                   "Ratio=50%\n"
                                   "Quoted=\"  padded  \"\n"
                                   "[DataParams]\n"
                                   "d = 12.5|mm\n"
                                   "n=3\n"
                                   "[Protocol]\n"
                                   "DataFile=HEXBOLT|PIN\n");
    ASSERT_EQ(Open("HAND"), COM_OK);
    EXPECT_EQ(Global("HAND", "standard").text, "ISO 4017");
    EXPECT_EQ(Global("HAND", "Ratio").text, "50%");
    EXPECT_EQ(Global("HAND", "Quoted").text, "  padded  ");
    const auto d = Param("HAND", "D");
    EXPECT_EQ(d.value, "12.5");
    EXPECT_EQ(d.unit, "mm");
    const auto n = Param("HAND", "n");
    EXPECT_EQ(n.status, COM_OK);
    EXPECT_EQ(n.value, "3");
    // A DataParams entry without "|" reads as its value with an empty unit.
    EXPECT_EQ(n.unit, "");
    // The data file is kept in the Protocol section, and its "|" is not split.
    EXPECT_EQ(DataFile("HAND").text, "HEXBOLT|PIN");
    EXPECT_EQ(Com_CloseProtocol("HAND"), COM_OK);
}

} // namespace
} // namespace vokcomm::testing
