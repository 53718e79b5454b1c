// The results pane after a keystroke: a sheet with 16 rows, 200 computed
// values and 60 proofs is recomputed from its entries through the real data
// library. Goal: within a quarter of a 60 Hz frame, so the pane keeps up with
// typing.
#include "forms/form_fixture.h"
#include "forms/model/sheet_results.h"
#include "support/installation.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

using namespace partcalc;
using namespace partcalc::testing;
namespace fs = std::filesystem;

constexpr int kRows = 16;
constexpr int kComputed = 200;
constexpr int kProofs = 60;

std::string DataFileText() {
    std::string text = "[part]\ncaption = Results bench\n";
    for (int i = 1; i <= kRows; ++i) {
        text += "\n[key k" + std::to_string(i) + "]\ntext = Key " + std::to_string(i) +
                "\nunit = mm\ndefault = " + std::to_string(i) + "\n";
    }
    // Each computed value reads one row and row 1; for example i = 5 gives k6 * 5 + k1 / 3, and i
    // = 16 gives k1 * 16 + k1 / 3, since 16 % 16 + 1 = 1.
    for (int i = 1; i <= kComputed; ++i) {
        text += "\n[calc c" + std::to_string(i) + "]\ntext = Value " + std::to_string(i) +
                "\nunit = mm\nformula = k" + std::to_string(i % kRows + 1) + " * " +
                std::to_string(i) + " + k1 / 3\n";
    }
    return text;
}

// Passing proofs of the kinds a catalogue uses most, over every row.
std::string ProofFileText() {
    std::string proofs = "[PROOF]\n";
    std::string messages = "[Message]\n";
    for (int n = 1; n <= kProofs; ++n) {
        // Both operands cycle over all 16 rows; for example n = 3 gives a = $k4 and b = $k9.
        const std::string a = "$k" + std::to_string(n % kRows + 1);
        const std::string b = "$k" + std::to_string((n + 5) % kRows + 1);
        // n % 3 picks one of three proof forms in turn, so each form gets 20 of the 60 proofs; n =
        // 3 gives "#proof#1 $k4 $k9".
        const std::string test = n % 3 == 0   ? "#proof#1 " + a + " " + b
                                 : n % 3 == 1 ? "#proof#11 0 " + a
                                              : "#proof#10 " + a + " " + b + " 1000";
        proofs += std::to_string(n) + "=" + test + "\n";
        // Each proof has a message entry under the same number, naming its first operand.
        messages += std::to_string(n) + "=100;" + a + "\n";
    }
    return proofs + "\n" + messages;
}

void BM_RecomputeAfterKeystroke(benchmark::State& state) {
    Installation installation;
    // The first library path is deliberately absent; only the data library given at build time is
    // loaded for real.
    FormFixture f{fs::path("/nonexistent/lib.so"), fs::path(PARTCALC_DATA_LIBRARY)};
    installation.AddDataFile("results.cbf", DataFileText());
    installation.AddProofFile("results.pro", ProofFileText());
    installation.SetSheetList("[SHEETS]\n1=results.cbf\n");
    f.environment.sheetList = installation.SheetList();
    f.session.Standard = "ISO";
    f.session.Language = "en";
    TemplateForm& form = f.Form();
    // Opens the data, builds the sheets and selects the first one, in that order, before the model
    // exists.
    form.InitData(f.session.DataHandle);
    form.InitSheets();
    form.TabClick(1);
    SheetResultsModel model(form, f.data, f.session);
    model.Recompute(); // the descriptions, once per sheet
    int key = 0;
    for (auto _ : state) {
        // Types 10.5 to 19.5 in turn into entry 2, so every iteration changes an input and forces
        // a real recompute.
        form.TypeEntryText(2, std::to_string(10 + key++ % 10) + ".5");
        const SheetResults& results = model.Recompute();
        // Checks that each recompute gave all 200 values and 60 passing proofs and that the last
        // value is readable; otherwise the run is marked as failed and stops.
        if (results.values.size() != kComputed || results.proofs.size() != kProofs ||
            !results.EveryProofPasses() || results.values.back().unreadable) {
            state.SkipWithError("the bench sheet did not compute as planned");
            break;
        }
    }
    // Closes the data handle of the session after the loop, when the form no longer needs it.
    f.data.Lib_Cbf_CloseData(f.session.DataHandle);
}
BENCHMARK(BM_RecomputeAfterKeystroke)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
