#include "app/module_run.h"

#include "app/module_services.h"
#include "app/termination_signals.h"
#include "catalog/data_binding.h"
#include "forms/model/results_setting.h"
#include "forms/model/template_form.h"
#include "forms/widgets/live_results.h"
#include "forms/widgets/message_box_ui.h"
#include "forms/widgets/override_cursor.h"
#include "forms/widgets/results_pane.h"
#include "forms/widgets/template_form_window.h"
#include "forms/widgets/text_file_viewer.h"
#include "forms/widgets/top_level_forms.h"
#include "session/protocol_binding.h"
#include "session/session_state.h"
#include "util/settings_layers.h"

#include <QApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QLocale>
#include <QTimer>
#include <optional>
#include <string>

namespace partcalc {

namespace {

// The arguments joined with single blanks, as the host wrote the command line.
std::string CommandLine(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) {
            line += ' ';
        }
        line += argv[i];
    }
    return line;
}

char UserDecimalSeparator() {
    const QString point = QLocale().decimalPoint();
    return point.size() == 1 && point.front().unicode() < 0x80
               ? static_cast<char>(point.front().unicode())
               : '.';
}

} // namespace

int RunModule(int argc, char** argv, ModuleRun run) {
    // Qt takes its own options out of argv; the host's command line is kept
    // as it came.
    const std::string commandLine = CommandLine(argc, argv);
    TerminationSignals terminationSignals;
    QApplication app(argc, argv);
    QApplication::setApplicationName("partcalc");
    // The desktop finds the module's name and icon through its desktop file.
    QGuiApplication::setDesktopFileName(QStringLiteral("partcalc"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("partcalc")));

    SessionState session;
    ProtocolLibrary protocol(session.ProtocolStatus);
    DataLibrary data(session.DataStatus);
    std::optional<TemplateForm> form;
    MessageBoxUi ui([&form] { return form ? form->ApplicationTitle() : std::string(); });
    OverrideCursor cursor;
    TopLevelForms forms;
    ModuleServices services(ProgramHelpFile());
    TextFileViewer viewer;
    TemplateFormWindow window;

    FormEnvironment environment = ProgramFormEnvironment();
    environment.decimalSeparator = UserDecimalSeparator();
    const bool paneShown = ResultsPaneShown(CalcIniLayers(environment.programDirectory));
    form.emplace(FormContext{session, protocol, data, ui, cursor, forms, services, viewer, window,
                             std::move(environment)});
    window.Attach(*form);
    // Made before the load, so the configured font reaches the pane too.
    std::optional<ResultsPane> pane;
    if (paneShown) {
        window.SetResultsPane(&pane.emplace());
    }
    LiveResults live(window, *form, data, session, pane ? &*pane : nullptr);
    services.Windows().Attach(window, cursor);
    services.ConnectHostServices(session, protocol, *form);
    QObject::connect(&window, &TemplateFormWindow::Closed, &app, &QCoreApplication::quit,
                     Qt::QueuedConnection);

    // A refused command line has beeped and ended the process inside Load.
    if (!form->Load(commandLine)) {
        return 1;
    }
    window.ShowForm();
    // The same way out as the close box: return code 0 and the host's dialog.
    terminationSignals.Watch([&window] { window.close(); });
    // Shown but not yet painted: the results are in the first frame, as in
    // every later one. Left to the coalescing timer, whether they made the
    // first frame depended on how fast the machine was.
    live.RecomputeNow();
    if (run == ModuleRun::UntilShown) {
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    }
    const int result = QApplication::exec();
    form->Terminate();
    return result;
}

} // namespace partcalc
