// Ranges of a key in table cells: which texts are ranges, which values they
// hold, and when two ranges share a value.
#include "util/key_range.h"

#include <gtest/gtest.h>
#include <vector>

namespace partcalc {
namespace {

TEST(KeyRange, CellsWrittenAsRangesHoldTheirValues) {
    struct Case {
        const char* cell;
        std::vector<double> inside;
        std::vector<double> outside;
    };
    const std::vector<Case> cases{
        {"over 16 up to 39", {16.5, 39, 39.0000000001}, {16, 16.0000000001, 39.01, -20}},
        {"up to 16", {-5, 0, 16, 15.9999999999}, {16.01}},
        {"over 16", {16.01, 1e300}, {16, 3}},
        {"from 3 below 5", {3, 4.999}, {2.999, 5}},
        {"FROM 3   UP TO 3", {3}, {2.99, 3.01}},
        {"below -1.5e1", {-16, -100}, {-15, 0}},
        {"  over .5 up to 1  ", {0.75, 1}, {0.5}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        const auto range = ParseKeyRange(c.cell);
        ASSERT_TRUE(range.has_value());
        EXPECT_TRUE(LooksLikeKeyRange(c.cell));
        for (const double x : c.inside) {
            EXPECT_TRUE(range->Contains(x)) << x;
        }
        for (const double x : c.outside) {
            EXPECT_FALSE(range->Contains(x)) << x;
        }
    }
}

TEST(KeyRange, OtherCellsAreNoRanges) {
    // Texts an existing table may hold stay texts; misspelt ranges are told apart.
    const std::vector<std::pair<const char*, bool>> cells{
        {"", false},
        {"16", false},
        {"M16", false},
        {"overtime", false},
        {"8.8", false},
        {"ISO 4017", false},
        {"over", true},
        {"over sixteen", true},
        {"up 16", true},
        {"up to 16 over 3", true},
        {"over 3 over 4", true},
        {"from inf", true},
        {"below nan", true},
        {"over 3 up to", true},
        {"over 3,5", true},
        {"over 16up to 39", true},
    };
    for (const auto& [cell, looksLikeOne] : cells) {
        SCOPED_TRACE(cell);
        EXPECT_FALSE(ParseKeyRange(cell).has_value());
        EXPECT_EQ(LooksLikeKeyRange(cell), looksLikeOne);
    }
}

TEST(KeyRange, EmptyRangesAndOverlaps) {
    const auto range = [](const char* cell) { return *ParseKeyRange(cell); };
    EXPECT_TRUE(range("over 16 up to 16").IsEmpty());
    EXPECT_TRUE(range("from 39 up to 16").IsEmpty());
    EXPECT_TRUE(range("from 5 below 5").IsEmpty());
    EXPECT_FALSE(range("from 5 up to 5").IsEmpty());
    EXPECT_FALSE(range("up to 5").IsEmpty());

    struct Pair {
        const char* a;
        const char* b;
        bool overlap;
    };
    const std::vector<Pair> pairs{
        {"up to 16", "over 16 up to 39", false},
        {"up to 16", "from 16", true},
        {"below 16", "from 16", false},
        {"over 10 up to 20", "over 15 up to 30", true},
        {"over 10", "below 5", false},
        {"over 10", "up to 11", true},
        {"over 16 up to 16", "up to 100", false}, // an empty range overlaps nothing
    };
    for (const auto& p : pairs) {
        SCOPED_TRACE(std::string(p.a) + " / " + p.b);
        EXPECT_EQ(range(p.a).Overlaps(range(p.b)), p.overlap);
        EXPECT_EQ(range(p.b).Overlaps(range(p.a)), p.overlap);
    }
    EXPECT_TRUE(range("over 16 up to 39").Overlaps(KeyRange::Exactly(20)));
    EXPECT_FALSE(range("over 16 up to 39").Overlaps(KeyRange::Exactly(16)));
}

} // namespace
} // namespace partcalc
