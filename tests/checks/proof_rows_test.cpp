#include "check_fixture.h"
#include "checks/proof_rows.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace partcalc {
namespace {

using testing::TestSheet;
using Rows = std::vector<std::int16_t>;

// Rows 1..7: a, b, alfa, d, d1, d2, l1 (l2 has no field of its own here).
Rows Named(const std::string& test, const std::vector<std::pair<const char*, const char*>>& set) {
    TestSheet t;
    t.Add("a", "mm", "1").Add("b", "mm", "1").Add("alfa", "deg", "30").Add("d", "mm", "1");
    t.Add("d1", "mm", "10").Add("d2", "mm", "8").Add("l1", "mm", "5");
    for (const auto& [key, text] : set) {
        t.Set(key, text);
    }
    t.AddProof(test, "1");
    return RowsNamedByProof(t.sheet, t.fields, *t.sheet.Proofs.At(1));
}

TEST(RowsNamedByProof, OperandsNameTheirRowsOnceInOrder) {
    const struct {
        const char* test;
        Rows rows;
    } cases[] = {
        {"#proof#2 $b $a", {2, 1}},
        {"#proof#6 -$a +$a", {1}},
        {"#proof#2 $A 5 abc", {1}}, // keys in any letter case, numbers name nothing
        {"#proof#2 $zz $b", {2}},   // a key the sheet lacks names nothing
        {"#proof#10 @h2 @H1 $d1", {4, 3, 5}},
        {"#proof#2 @l2max $b", {7, 5, 3, 6, 2}},
        {"#proof#2 @x $", {}},
        {"#proof#13 $a", {1}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Named(c.test, {}), c.rows) << c.test;
    }
}

TEST(RowsNamedByProof, ListKindsNameTheOperandThatBrokeTheCondition) {
    EXPECT_EQ(Named("#proof#1 $a $b $d", {{"b", "0"}}), (Rows{2}));
    EXPECT_EQ(Named("#proof#1 $a -$b $d", {}), (Rows{2}));
    EXPECT_EQ(Named("#proof#7 $alfa $a", {{"alfa", "90"}}), (Rows{3}));
    // Passing, the proof names every operand.
    EXPECT_EQ(Named("#proof#1 $a $b $d", {}), (Rows{1, 2, 4}));
}

} // namespace
} // namespace partcalc
