// Load, close and end of the main form.
#include "forms/model/template_form.h"
#include "session/session_start.h"
#include "util/continue_on_failure.h"

namespace partcalc {

bool TemplateForm::Load(std::string_view commandLine) {
    RunStep("ApplyFontSettings", [&] { services_.ApplyFontSettings(); });
    rowColumns_ = kRowColumns;
    if (!InitSession(session_, protocol_, *this, commandLine, environment_.messageFile)) {
        return false;
    }
    RunStep("SetWindowMove", [&] { services_.RestorePlacement(); });
    return true;
}

void TemplateForm::Shown() {
    visible_ = true;
    form_.visible = true;
}

void TemplateForm::Close() {
    if (closed_) {
        return;
    }
    closed_ = true;
    QueryUnload();
    Unload();
}

void TemplateForm::QueryUnload() {
    CancelAndReturn(session_, protocol_, *this);
}

void TemplateForm::Unload() {
    RunStep("Lib_Cbf_CloseData", [&] { data_.Lib_Cbf_CloseData(session_.DataHandle); });
    RunStep("FrmShow", [&] {
        if (FindLoadedForm(forms_, "FrmShow") != 0) {
            services_.ClosePictureWindow();
        }
    });
    RunStep("SaveWindowMove", [&] { services_.SavePlacement(); });
    visible_ = false;
    SetVisible({ControlKind::TemplateForm}, false);
    RunStep("DoEvents", [&] { services_.ProcessPendingEvents(); });
}

void TemplateForm::Terminate() {
    RunStep("Window manager", [&] { services_.ReleaseWindowManager(); });
}

} // namespace partcalc
