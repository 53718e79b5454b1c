// The entry checks as the confirm button and an extender button run them:
// Calculate over a sheet of 60 passing proofs, and one click of an extender
// with 255 actions.
#include "check_fixture.h"
#include "checks/extender_click.h"
#include "checks/sheet_checks.h"

#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace {

using partcalc::testing::TestSheet;

// Builds the sheet both benchmarks share: 19 keys in millimetres and 6 in degrees, each added with
// its unit and entry text. The keys x1 to x8 start at 0, and w2 to w4 are set too; the extender
// actions below name these keys as their targets.
TestSheet BenchSheet() {
    TestSheet t;
    const std::vector<std::pair<const char*, const char*>> millimetres = {
        {"d1", "10"}, {"l1", "12"}, {"d2", "6,8"}, {"l2", "25"}, {"d", "0.5"},
        {"a", "3"},   {"b", "4"},   {"c", "20"},   {"K", "125"}, {"r", "62.5"},
        {"dL", "18"}, {"x1", "0"},  {"x2", "0"},   {"x3", "0"},  {"x4", "0"},
        {"x5", "0"},  {"x6", "0"},  {"x7", "0"},   {"x8", "0"}};
    for (const auto& [key, entry] : millimetres) {
        t.Add(key, "mm", entry);
    }
    const std::vector<std::pair<const char*, const char*>> degrees = {
        {"alfa", "59"}, {"beta", "45"}, {"w1", "45"}, {"w2", "0"}, {"w3", "0"}, {"w4", "315"}};
    for (const auto& [key, entry] : degrees) {
        t.Add(key, "deg", entry);
    }
    return t;
}

void BM_CalculateSixtyPassingProofs(benchmark::State& state) {
    TestSheet t = BenchSheet();
    const std::vector<std::string> tests = {
        "#proof#1 $d1 $l1 $d2 $l2 $alfa $beta",
        "#proof#2 $d2 $d1",
        "#proof#3 $c $a 4",
        "#proof#4 $d1 $d2",
        "#proof#5 $w1 $w4 $r $r -$dL",
        "#proof#6 $a $b",
        "#proof#7 $beta $alfa",
        "#proof#8 $c $b",
        "#proof#9 $d $l1 $a $b",
        "#proof#10 @h2 @h2 $d1",
        "#proof#11 $d $l1",
        "#proof#12 0 $r $r $K",
        "#proof#2 @l2max $l2",
        "#proof#1 @p @h1",
    };
    // Sixty proofs cycle through the 14 tests. 60 = 4 × 14 + 4, so the first four tests are added
    // five times and the other ten four times. Every proof gets the same "100;x" second argument.
    for (std::size_t n = 0; n < 60; ++n) {
        t.AddProof(tests[n % tests.size()], "100;x");
    }
    const partcalc::MessageTable messages;
    for (auto _ : state) {
        const bool passed = partcalc::Calculate(t.sheet, t.fields, messages).Passes();
        benchmark::DoNotOptimize(passed);
        // A failing proof ends the run with an error, so a broken sheet is never reported as a
        // normal timing.
        if (!passed) {
            state.SkipWithError("a proof of the benchmark sheet failed");
            break;
        }
    }
}
BENCHMARK(BM_CalculateSixtyPassingProofs)->Unit(benchmark::kMicrosecond);

void BM_ExtenderClick255Actions(benchmark::State& state) {
    TestSheet t = BenchSheet();
    const std::vector<std::string> actions = {
        "equal $a x1 x2 x3", "equal2 $a x4 x5",          "equal3 $a $c x6 3",
        "half $a $b 2 x7",   "symmetrical $w1 w2 w3 w4", "equal @h1 x8",
    };
    // The set string is "222" followed by 255 actions, each after a ';'.
    std::string sSet = "222";
    // 255 = 6 × 42 + 3, so the first three actions occur 43 times and the last three 42 times.
    // This is the source of the factors in the check after the loop.
    for (std::size_t n = 0; n < 255; ++n) {
        sSet += ";" + actions[n % actions.size()];
    }
    partcalc::testing::RecordingCursor cursor;
    for (auto _ : state) {
        // Clearing the typed values and the cursor history makes each iteration one click from
        // empty, so the final size counts the writes of a single click.
        t.fields.typed.clear();
        cursor.history.clear();
        partcalc::RunExtender(t.sheet, sSet, t.fields, cursor);
        benchmark::DoNotOptimize(t.fields.typed.data());
    }
    // The expected size adds up the targets written per action times its count. Three per "equal
    // $a x1 x2 x3", two per equal2, one per equal3, one per half, three per symmetrical and one
    // per "equal @h1 x8".
    if (t.fields.typed.size() != 43 * 3 + 43 * 2 + 43 + 42 + 42 * 3 + 42) {
        state.SkipWithError("the click did not write every target");
    }
}
BENCHMARK(BM_ExtenderClick255Actions)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
