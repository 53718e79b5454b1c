#include "services/host_services.h"

#include "util/ini_file.h"
#include "util/number_text.h"
#include "util/trace.h"

namespace partcalc {

HostServices::HostServices(HostObjectLookup host, std::function<void()> pendingEvents,
                           std::size_t maxReads)
    : host_(std::move(host)), pendingEvents_(std::move(pendingEvents)), maxReads_(maxReads) {}

void HostServices::ShowHostDialog(const std::string& protocol) {
    const std::unique_ptr<HostObject> host = host_ ? host_() : nullptr;
    if (!host) {
        TraceStep("ShowHostDialog: no running host");
        return;
    }
    if (!host->ShowDialog(protocol)) {
        TraceStep("ShowHostDialog: ShowDialog failed");
    }
}

std::string HostServices::WaitForAnswer() {
    std::string answer = kNoAnswer;
    for (std::size_t reads = 0; reads < maxReads_;) {
        answer = ReadIniString(kMeasureFile, "Measure", "Length", kNoAnswer);
        if (pendingEvents_) {
            pendingEvents_();
        }
        ++reads;
        if (answer != kNoAnswer) {
            break;
        }
    }
    return answer;
}

void HostServices::MeasureIntoControl(const MeasureTarget& target, std::int16_t element) {
    const std::unique_ptr<HostObject> host = host_ ? host_() : nullptr;
    if (!host) {
        TraceStep("MeasureIntoControl: no running host");
        return;
    }
    WriteIniString(kMeasureFile, "Measure", "Length", kNoAnswer);
    FlushIniFile(kMeasureFile);
    const std::optional<std::int32_t> measuring = host->IsMeasure();
    if (!measuring || *measuring == 0) {
        return;
    }
    std::string answer = WaitForAnswer();
    // A host that never answered measured nothing: the designer's value
    // stays, and the beep says that no length came.
    if (answer == kNoAnswer) {
        TraceStep("MeasureIntoControl: the host never answered");
        if (target.beep) {
            target.beep();
        }
        return;
    }
    try {
        if (ValueOfText(answer) < 0) {
            return;
        }
        const std::string text =
            FormatUserNumber(LeadingNumberValue(answer), target.fields.DecimalSeparator());
        if (target.fields.TypeEntryText(element, text) && target.focusEntry) {
            target.focusEntry(element);
        }
    } catch (const NumberOutOfRange&) {
        TraceStep("MeasureIntoControl: the answer is beyond range: " + answer);
    }
}

} // namespace partcalc
