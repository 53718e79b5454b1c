#pragma once

#include "forms/form_fixture.h"
#include "forms/widgets/template_form_window.h"
#include "forms/widgets/top_level_forms.h"
#include "support/host_protocol.h"
#include "support/installation.h"
#include "support/pin_sheet.h"

#include <QImage>
#include <QTest>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace partcalc::testing {

// A second sheet, whose picture is missing.
inline constexpr const char* kPlateData = R"(
[part]
caption = Plate
picture = plate.png

[key t]
unit    = mm
default = 5

[key w]
unit    = mm
default = 100
)";

inline constexpr const char* kPinSvg =
    R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 100">)"
    R"(<rect x="10" y="10" width="180" height="80" fill="gray"/></svg>)";

// The module as installed for a window test: `partcalc` and its message file
// in `programDirectory`, alone on the machine.
inline FormEnvironment ProgramEnvironment(const std::filesystem::path& programDirectory,
                                          const std::filesystem::path& sheetList) {
    FormEnvironment environment;
    environment.programDirectory = programDirectory;
    environment.programName = "partcalc";
    environment.sheetList = sheetList;
    environment.messageFile = programDirectory / "partcalc.msg";
    environment.anotherInstanceRunning = [] { return false; };
    return environment;
}

// The module's window over a form loaded from a protocol that the host
// prepared, with the real host libraries; the services, viewer and (unless a
// test picks another) the message boxes are recorded.
class WindowFixture {
public:
    WindowFixture() {
        installation.UseTemp(dir.path());
        installation.AddDataFile("pin.cbf", kPinData);
        installation.AddDataFile("pin.svg", kPinSvg);
        QImage tabImage(32, 32, QImage::Format_RGB32);
        tabImage.fill(Qt::darkGray);
        tabImage.save(QString::fromStdString((installation.Data() / "CBF" / "pin.bmp").string()),
                      "BMP");
        installation.AddDataFile("plate.cbf", kPlateData);
        installation.AddProofFile("pin.pro", kPinProof);
        installation.SetSheetList("[SHEETS]\n1=pin.cbf\n2=plate.cbf\n");
        WriteFile(dir.path() / "partcalc.msg", kPinMessages);
        host.Prepare("P1", "DIR|PIN", {{"l", "45,5", "mm"}});
    }

    // Loads the form from the protocol; the window mirrors it from the start.
    TemplateForm& Load(TwipScale scale = TwipScale{96, 96}) {
        window = std::make_unique<TemplateFormWindow>(scale);
        form = std::make_unique<TemplateForm>(
            FormContext{session, protocol, data, *ui, cursor, forms, *formServices, viewer, *window,
                        ProgramEnvironment(dir.path(), installation.SheetList())});
        window->Attach(*form);
        if (beforeLoad) {
            beforeLoad(*window);
        }
        form->Load("/C_BASE P1");
        return *form;
    }

    // Loads and shows the window, active, the first field focused.
    TemplateFormWindow& Show() {
        Load();
        window->ShowForm();
        window->activateWindow();
        static_cast<void>(QTest::qWaitForWindowActive(window.get()));
        return *window;
    }

    // -1 when the module wrote none.
    std::int32_t ReturnCode() const { return host.ReturnCode("P1"); }

    Installation installation;
    TempDir dir;
    SessionState session;
    ProtocolLibrary protocol{SharedLibrary(std::filesystem::path(PARTCALC_PROTOCOL_LIBRARY)),
                             session.ProtocolStatus};
    DataLibrary data{SharedLibrary(std::filesystem::path(PARTCALC_DATA_LIBRARY)),
                     session.DataStatus};
    HostProtocol host{std::filesystem::path(PARTCALC_PROTOCOL_LIBRARY)};
    RecordingUi recordingUi;
    Ui* ui = &recordingUi;
    RecordingCursor cursor;
    TopLevelForms forms;
    RecordingServices services;
    // What the form calls; a test that needs real window services puts its own here.
    FormServices* formServices = &services;
    // Runs once the window mirrors the form, before the form loads.
    std::function<void(TemplateFormWindow&)> beforeLoad;
    RecordingViewer viewer;
    // The form goes before its window.
    std::unique_ptr<TemplateFormWindow> window;
    std::unique_ptr<TemplateForm> form;
};

} // namespace partcalc::testing
