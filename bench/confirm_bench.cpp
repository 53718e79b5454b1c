// Confirm: every value of a sheet with 16 rows and 200 computed values goes to
// the protocol, then the session file and the return code, as the confirm
// button does before the process ends. The floor is the ini layer alone
// writing as many keys to one file in one update. Goal: within 2.5 times (the
// protocol's order asks for three replacements of the session file).
#include "forms/form_fixture.h"
#include "session/session_start.h"
#include "support/host_ini.h"
#include "support/installation.h"
#include "util/ini_file.h"

#include <benchmark/benchmark.h>
#include <string>

namespace {

using namespace partcalc;
using namespace partcalc::testing;
namespace fs = std::filesystem;

constexpr int kRows = 16;
constexpr int kComputed = 200;
// Data file, two globals, the tab key, the rows, the computed values, three
// session keys and the return code.
constexpr int kKeysWritten = 1 + 2 + 1 + kRows + kComputed + 3 + 1;

std::string DataFileText() {
    std::string text = "[part]\ncaption = Confirm bench\n";
    for (int i = 1; i <= kRows; ++i) {
        text +=
            "\n[key k" + std::to_string(i) + "]\nunit = mm\ndefault = " + std::to_string(i) + "\n";
    }
    for (int i = 1; i <= kComputed; ++i) {
        text += "\n[calc c" + std::to_string(i) + "]\nunit = mm\nformula = k" +
                std::to_string(i % kRows + 1) + " * " + std::to_string(i) + " + k1 / 3\n";
    }
    return text;
}

// The form's store and nothing of the process's end.
class ConfirmSteps final : public StartupSteps {
public:
    explicit ConfirmSteps(TemplateForm& form) : form_(form) {}
    void InitData(std::int16_t&) override {}
    void TranslateForm() override {}
    void InitSheets() override {}
    void LoadProtocolValues(const std::string&) override {}
    void StoreProtocolValues(const std::string& protocol) override {
        form_.StoreProtocolValues(protocol);
    }
    void ShowHostDialog(const std::string&) override {}
    void Beep() override {}
    void EndAtOnce(int) override {}

private:
    TemplateForm& form_;
};

void BM_ConfirmTwoHundredComputedValues(benchmark::State& state) {
    Installation installation;
    FormFixture f{fs::path(PARTCALC_PROTOCOL_LIBRARY), fs::path(PARTCALC_DATA_LIBRARY)};
    WriteHostIni(installation.Data().parent_path() / "profile", installation.Data(), f.dir.path());
    installation.AddDataFile("confirm.cbf", DataFileText());
    installation.SetSheetList("[SHEETS]\n1=confirm.cbf\n");
    f.environment.sheetList = installation.SheetList();
    f.session.Standard = "ISO";
    f.session.Language = "en";
    TemplateForm& form = f.Form();
    form.InitData(f.session.DataHandle);
    form.InitSheets();
    form.TabClick(1);
    for (std::int16_t k = 1; k <= kRows; ++k) {
        form.TypeEntryText(k, std::to_string(k * 3) + ".5");
    }
    ConfirmSteps steps(form);
    for (auto _ : state) {
        FinishAndReturn(f.session, f.protocol, steps);
    }
    f.data.Lib_Cbf_CloseData(f.session.DataHandle);
    state.counters["keys"] = kKeysWritten;
}
BENCHMARK(BM_ConfirmTwoHundredComputedValues)->Unit(benchmark::kMicrosecond);

void BM_IniOnlyFloor(benchmark::State& state) {
    TempDir dir;
    const fs::path file = dir.path() / "P1.tmp";
    for (auto _ : state) {
        UpdateIniFile(file, [](IniDocument& document) {
            for (int i = 1; i <= kKeysWritten; ++i) {
                document.Set("DataParams", "c" + std::to_string(i),
                             std::to_string(i * 7.25) + "|mm");
            }
        });
    }
    state.counters["keys"] = kKeysWritten;
}
BENCHMARK(BM_IniOnlyFloor)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
