// A test text evaluated against a fixed sheet whose entry fields hold
// arbitrary texts. Input: the test on the first line, then one entry per line.
#include "check_fixture.h"
#include "checks/checked_arithmetic.h"
#include "checks/pieces.h"
#include "checks/proof_kinds.h"
#include "checks/sheet_checks.h"
#include "session/messages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

using partcalc::testing::TestSheet;

TestSheet FuzzSheet(std::string_view entries) {
    TestSheet t;
    for (const char* key : {"a", "b", "d", "d1", "d2", "l1", "l2"}) {
        t.Add(key, "mm");
    }
    t.Add("alfa", "deg").Add("beta", "DEG").Add("nofield", "mm", std::nullopt);
    std::int16_t row = 1;
    while (!entries.empty() && row <= 9) {
        const auto end = entries.find('\n');
        t.fields.texts[row++] = std::string(entries.substr(0, end));
        entries = end == std::string_view::npos ? std::string_view{} : entries.substr(end + 1);
    }
    return t;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto firstEnd = input.find('\n');
    const std::string test(input.substr(0, firstEnd));
    TestSheet t = FuzzSheet(firstEnd == std::string_view::npos ? std::string_view{}
                                                               : input.substr(firstEnd + 1));
    t.AddProof(test, test);

    // The copying piece rule and the one the checks use must agree.
    for (int index = 0; index < 6; ++index) {
        for (const char* separator : {" ", ";"}) {
            if (partcalc::PieceAt(test, index, separator[0]) !=
                partcalc::GetPiece(test, index, separator)) {
                std::abort();
            }
        }
    }

    partcalc::MessageTable messages;
    messages.Store(0, "Title |1 |2");
    const partcalc::ProofOutcome outcome = partcalc::Calculate(t.sheet, t.fields, messages);
    if (outcome.verdict != partcalc::ProofVerdict::Violated && !outcome.message.empty()) {
        std::abort();
    }
    for (int kind = 1; kind <= 12; ++kind) {
        try {
            (void)partcalc::ProofViolated(kind, t.sheet, t.fields, test);
        } catch (const partcalc::ArithmeticFailure&) {
        }
    }
    for (const int index : {-1, 0, 1, 2, 3, 4, 5, 255, 32767}) {
        double value = 0.0;
        (void)partcalc::GetParameter(t.sheet, t.fields, test, static_cast<std::int16_t>(index),
                                     value);
    }
    return 0;
}
