// The rules of the C boundary: caller buffers, handles, null arguments.
#include "data_test_support.hpp"

#include <array>
#include <cstring>
#include <functional>
#include <vector>

using namespace datatest;

namespace {

// Every byte behind the NUL starts as this value, so any write past the terminator changes one of
// them.
constexpr char canary = 'Z';

// Calls the library with `capacity` blanks, a NUL and canary bytes behind it.
struct GuardedBuffer {
    // For example, capacity 2 gives 2 blanks, a NUL at index 2 and 16 canaries, 19 bytes in all.
    // The blanks make the incoming string exactly `capacity` characters long, which the library
    // reads as the space it may fill.
    explicit GuardedBuffer(std::size_t capacity)
        : size(capacity), bytes(capacity + 1 + 16, canary) {
        std::memset(bytes.data(), ' ', capacity);
        bytes[capacity] = '\0';
    }
    char* data() { return bytes.data(); }
    // The check starts after the NUL slot, so the library may put its own terminator anywhere up
    // to index `size`.
    bool canariesIntact() const {
        for (std::size_t i = size + 1; i < bytes.size(); ++i) {
            if (bytes[i] != canary) {
                return false;
            }
        }
        return true;
    }
    std::size_t size;
    std::vector<char> bytes;
};

// Each case gets a fresh buffer. A capacity of 12 fits the whole 12-character caption with its NUL
// at index 12. Smaller capacities cut the text to that many characters, and capacity 0 yields an
// empty string.
TEST(DataBuffers, TheCapacityIsTheIncomingLengthAndNothingIsWrittenBehindIt) {
    DataHandle h;
    ASSERT_EQ(h.open(fixture("Bolt.cbf").string(), "ISO", "fr"), CBF_OK);
    struct Case {
        std::size_t capacity;
        const char* caption;
    };
    // "Hexagon bolt" has 12 characters.
    for (const auto& c :
         {Case{80, "Hexagon bolt"}, Case{13, "Hexagon bolt"}, Case{12, "Hexagon bolt"},
          Case{11, "Hexagon bol"}, Case{1, "H"}, Case{0, ""}}) {
        SCOPED_TRACE(c.capacity);
        GuardedBuffer buffer(c.capacity);
        EXPECT_EQ(Cbf_GetCaption(h.id(), buffer.data()), CBF_OK);
        EXPECT_STREQ(buffer.data(), c.caption);
        EXPECT_TRUE(buffer.canariesIntact());
    }
    // "Matériau": a character of two bytes is never cut in two.
    for (const auto& c : {Case{5, "Mat\xC3\xA9"}, Case{4, "Mat"}}) {
        GuardedBuffer buffer(c.capacity);
        EXPECT_EQ(Cbf_GetVarDescript(h.id(), 5, buffer.data()), CBF_OK);
        EXPECT_STREQ(buffer.data(), c.caption);
        EXPECT_TRUE(buffer.canariesIntact());
    }
    // The value of variable 9 is cut to the 2 characters that fit, and the call still reports
    // CBF_OK rather than an error.
    GuardedBuffer value(2); // a computed value longer than the buffer
    EXPECT_EQ(Cbf_GetVarValue(h.id(), 9, value.data()), CBF_OK);
    EXPECT_STREQ(value.data(), "35");
    EXPECT_TRUE(value.canariesIntact());
}

// Each call has one pointer argument set to nullptr and must report CBF_ERR_NULL. This includes
// Cbf_InitData, whose pointer is the handle output.
TEST(DataBuffers, NullPointersAreRefused) {
    DataHandle h;
    ASSERT_EQ(h.open(fixture("Bolt.cbf").string(), "ISO"), CBF_OK);
    int32_t n = 0;
    EXPECT_EQ(Cbf_InitData(nullptr, 0), CBF_ERR_NULL);
    EXPECT_EQ(Cbf_GetCaption(h.id(), nullptr), CBF_ERR_NULL);
    EXPECT_EQ(Cbf_GetVarValue(h.id(), 9, nullptr), CBF_ERR_NULL);
    EXPECT_EQ(Cbf_GetVarCount(h.id(), nullptr), CBF_ERR_NULL);
    EXPECT_EQ(Cbf_GetVarIndex(h.id(), &n, nullptr), CBF_ERR_NULL);
    EXPECT_EQ(Cbf_SetVarValue(h.id(), 1, nullptr, &n), CBF_ERR_NULL);
    EXPECT_EQ(Cbf_SetStandard(h.id(), nullptr), CBF_ERR_NULL);
    EXPECT_EQ(Cbf_SetDataFile(h.id(), nullptr), CBF_ERR_NULL);
}

TEST(DataHandles, UnknownAndClosedHandlesFailEveryCall) {
    // A handle that was valid and then closed must fail like one that never existed.
    int32_t closed = 0;
    ASSERT_EQ(Cbf_InitData(&closed, 0), CBF_OK);
    // Cbf_InitData writes the handle as int32_t, but the other calls take int16_t, hence the cast.
    ASSERT_EQ(Cbf_CloseData(static_cast<int16_t>(closed)), CBF_OK);
    // Each lambda turns one entry point into a call that takes only the handle and returns its
    // status. Buffer getters return the status from withBuffer, so every call can be checked
    // against the same expected code.
    const std::vector<std::function<int16_t(int16_t)>> calls{
        [](int16_t h) { return Cbf_CloseData(h); },
        [](int16_t h) { return Cbf_SetDataFile(h, fixture("Bolt.cbf").c_str()); },
        [](int16_t h) { return Cbf_SetStandard(h, "ISO"); },
        [](int16_t h) { return Cbf_SetLanguage(h, "de"); },
        [](int16_t h) { return Cbf_SetCurrPartIdx(h, 1); },
        [](int16_t h) {
            int32_t n;
            return Cbf_GetVarCount(h, &n);
        },
        [](int16_t h) {
            int32_t n;
            return Cbf_GetKeyVarIndex(h, 1, &n);
        },
        [](int16_t h) {
            return withBuffer(80, [&](char* b) { return Cbf_GetCaption(h, b); }).status;
        },
        [](int16_t h) {
            return withBuffer(40, [&](char* b) { return Cbf_GetVarValue(h, 1, b); }).status;
        },
        [](int16_t h) {
            int32_t n;
            return Cbf_SetVarValue(h, 1, "1", &n);
        },
        [](int16_t h) {
            return withBuffer(40, [&](char* b) { return Cbf_GetLastError(h, b); }).status;
        },
    };
    // The handles tried are 0, -1, a large number never issued, and the closed handle. The message
    // names the handle and the index into `calls` for any failure.
    for (const int16_t bad :
         {int16_t{0}, int16_t{-1}, int16_t{32000}, static_cast<int16_t>(closed)}) {
        for (std::size_t i = 0; i < calls.size(); ++i) {
            EXPECT_EQ(calls[i](bad), CBF_ERR_HANDLE) << "handle " << bad << ", call " << i;
        }
    }
}

// Both handles read the same file but keep separate standard, language and values. Setting
// variable 1 on the ISO handle changes its "s" to 13, while the DIN handle reports 17. Reading ISO
// again after DIN shows no crosstalk. Each caption follows its own handle's language.
TEST(DataHandles, SeveralHandlesKeepTheirOwnFileStandardAndValues) {
    DataHandle iso;
    DataHandle din;
    ASSERT_EQ(iso.open(fixture("Bolt.cbf").string(), "ISO", "de"), CBF_OK);
    ASSERT_EQ(din.open(fixture("Bolt.cbf").string(), "DIN", "en"), CBF_OK);
    iso.set(1, "8");
    EXPECT_EQ(iso.value("s").text, "13");
    EXPECT_EQ(din.value("s").text, "17");
    EXPECT_EQ(iso.value("s").text, "13");
    EXPECT_EQ(withBuffer(80, [&](char* b) { return Cbf_GetCaption(iso.id(), b); }).text,
              "Sechskantschraube");
    EXPECT_EQ(withBuffer(80, [&](char* b) { return Cbf_GetCaption(din.id(), b); }).text,
              "Hexagon bolt");
    EXPECT_NE(iso.id(), din.id());
}

// The handle is never opened with a file, so questions fail with CBF_ERR_FILE. They also leave the
// output unchanged: n stays 5.
TEST(DataHandles, QuestionsWithoutADataFileFail) {
    DataHandle h;
    int32_t n = 5;
    EXPECT_EQ(Cbf_GetVarCount(h.id(), &n), CBF_ERR_FILE);
    EXPECT_EQ(n, 5);
    EXPECT_EQ(h.lastError(), "no data file is set");
    // Settings need no file.
    EXPECT_EQ(Cbf_SetStandard(h.id(), "ISO"), CBF_OK);
    EXPECT_EQ(Cbf_SetLanguage(h.id(), "de"), CBF_OK);
    EXPECT_EQ(Cbf_SetCurrPartIdx(h.id(), 3), CBF_OK);
}

} // namespace
