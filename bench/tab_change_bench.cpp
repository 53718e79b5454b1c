// A tab change between two sheets of 30 rows and 4 extender buttons each, in
// the module's real window (offscreen), up to the repainted window. Goal: well
// inside one 60 Hz frame (16.7 ms).
#include "forms/form_fixture.h"
#include "forms/widgets/template_form_window.h"
#include "forms/widgets/top_level_forms.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <memory>
#include <string>

namespace {

using namespace partcalc;
using namespace partcalc::testing;

Sheet ThirtyRows(const std::string& key, const std::string& prefix) {
    SheetBuilder builder(key, "Sheet " + prefix);
    for (int i = 1; i <= 30; ++i) {
        // Every third row gets unit "ND" and the others "mm"; each even row gets a 20-item list of
        // multiples of its row number, for example row 4 lists 4, 8, … 80.
        Parameter p = MakeParameter(prefix + std::to_string(i), i % 3 == 0 ? "ND" : "mm");
        if (i % 2 == 0) {
            for (int item = 1; item <= 20; ++item) {
                p.VList.push_back(std::to_string(item * i));
            }
        }
        builder.Add(std::move(p));
    }
    for (int e = 1; e <= 4; ++e) {
        // Button e pairs row 1 with row e + 1 of the same sheet, for example "1;equal $a1 a2" for
        // e = 1.
        builder.AddExtender("Button " + std::to_string(e),
                            "1;equal $" + prefix + "1 " + prefix + std::to_string(e + 1));
    }
    return builder.Build();
}

void BM_TabChangeThirtyRows(benchmark::State& state) {
    FormFixture fixture;
    TemplateFormWindow window;
    TopLevelForms forms;
    TemplateForm form(FormContext{fixture.session, fixture.protocol, fixture.data, fixture.ui,
                                  fixture.cursor, forms, fixture.services, fixture.viewer, window,
                                  fixture.environment});
    // The form is attached to the window before the tabs are built, and the first show and its
    // events are handled outside the timed loop.
    window.Attach(form);
    KDDBSheets sheets;
    sheets.Sheets.Add(ThirtyRows("A.CBF", "a"));
    sheets.Sheets.Add(ThirtyRows("B.CBF", "b"));
    form.BuildTabs(std::move(sheets), CatalogFiles{});
    window.ShowForm();
    QApplication::processEvents();
    // Clicks alternate between tab 2 and tab 1, starting with 2.
    std::size_t next = 2;
    for (auto _ : state) {
        form.TabClick(next);
        // repaint paints at once rather than scheduling a paint, so the timed time includes the
        // redrawn window.
        window.repaint();
        QApplication::processEvents();
        next = next == 1 ? 2 : 1;
    }
    // Reports the row count of the sheet showing after the last click, as a check that the rows
    // were built.
    state.counters["rows"] = static_cast<double>(window.RowCount());
}
BENCHMARK(BM_TabChangeThirtyRows)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Chosen before QApplication exists, because the platform plugin is picked when it is
    // constructed; a platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", QByteArray("offscreen"));
    }
    QApplication application(argc, argv);
    // Runs after QApplication, which removes the Qt options it recognises from argc and argv
    // before the benchmark flags are parsed.
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
