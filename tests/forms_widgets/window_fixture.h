#pragma once

#include "catalog/installation.h"
#include "forms/form_fixture.h"
#include "forms/widgets/template_form_window.h"
#include "forms/widgets/top_level_forms.h"

#include <QImage>
#include <QTest>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

namespace partcalc::testing {

// A cylindrical pin with a numeric, a strict-list and a unitless row, an
// extender button and a proof; a plate whose picture is missing.
inline constexpr const char* kPinData = R"(
[part]
caption = Cylindrical pin
picture = pin.svg

[key d]
unit    = mm
default = 6

[key l]
unit    = mm
default = 30

[key mat]
unit    = ND
format  = s
type    = L
list    = Steel; Copper
default = Steel

[key n]
unit    = ND
default = 2

[calc m]
unit    = g
formula = d * l
)";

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

// The module's window over a form loaded from a protocol that the host
// prepared, with the real host libraries; the services, viewer and (unless a
// test picks another) the message boxes are recorded.
class WindowFixture {
public:
    WindowFixture() {
        WriteFile(installation.Data().parent_path() / "profile" / "Tessaron.INI",
                  "[DataBases]\nVokData=" + installation.Data().string() +
                      "\nTemp=" + dir.path().string() + "\n");
        installation.AddDataFile("pin.cbf", kPinData);
        installation.AddDataFile("pin.svg", kPinSvg);
        QImage tabImage(32, 32, QImage::Format_RGB32);
        tabImage.fill(Qt::darkGray);
        tabImage.save(QString::fromStdString((installation.Data() / "CBF" / "pin.bmp").string()),
                      "BMP");
        installation.AddDataFile("plate.cbf", kPlateData);
        installation.AddProofFile("pin.pro", "[PROOF]\n1=#proof#1 $d\n[Message]\n1=45\n"
                                             "[Extender]\n1=300;equal 25 l\n");
        installation.SetSheetList("[SHEETS]\n1=pin.cbf\n2=plate.cbf\n");
        WriteFile(dir.path() / "partcalc.msg",
                  "0:Pin calculation\n1:Check\n3:OK\n17:No sheets\n18:Parameters\n"
                  "22:&File\n23:&Open\n24:&Save\n25:E&xit\n26:&Transfer\n27:&Copy\n28:&Paste\n"
                  "29:&Tools\n30:&Measure\n31:&Protocol\n32:&Help\n34:Yes\n35:No\n"
                  "45:d must be positive\n300:l = 25\n");

        std::string name = "P1";
        host.Lib_Com_OpenProtocol(name);
        host.Lib_Com_PutGlobalData(name, "Standard", "ISO");
        host.Lib_Com_PutGlobalData(name, "Language", "en");
        host.Lib_Com_PutDataFile(name, "DIR|PIN");
        host.Lib_Com_PutDataParam(name, "l", "45,5", "mm");
        host.Lib_Com_CloseProtocol(name);
    }

    // Loads the form from the protocol; the window mirrors it from the start.
    TemplateForm& Load(TwipScale scale = TwipScale{96, 96}) {
        window = std::make_unique<TemplateFormWindow>(scale);
        FormEnvironment environment;
        environment.programDirectory = dir.path();
        environment.programName = "partcalc";
        environment.sheetList = installation.SheetList();
        environment.messageFile = dir.path() / "partcalc.msg";
        environment.anotherInstanceRunning = [] { return false; };
        form = std::make_unique<TemplateForm>(FormContext{session, protocol, data, *ui, cursor,
                                                          forms, *formServices, viewer, *window,
                                                          std::move(environment)});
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

    std::int32_t ReturnCode() {
        SharedLibrary library{std::filesystem::path(PARTCALC_PROTOCOL_LIBRARY)};
        auto* get = library.Symbol<std::int32_t(const char*, std::int32_t*)>("Com_GetDDErrCode");
        std::int32_t code = 0;
        // -1 when the module wrote none.
        return get != nullptr && get("P1", &code) == 1 ? code : -1;
    }

    Installation installation;
    TempDir dir;
    SessionState session;
    ProtocolLibrary protocol{SharedLibrary(std::filesystem::path(PARTCALC_PROTOCOL_LIBRARY)),
                             session.ProtocolStatus};
    DataLibrary data{SharedLibrary(std::filesystem::path(PARTCALC_DATA_LIBRARY)),
                     session.DataStatus};
    std::int16_t hostStatus = 0;
    ProtocolLibrary host{SharedLibrary(std::filesystem::path(PARTCALC_PROTOCOL_LIBRARY)),
                         hostStatus};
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
