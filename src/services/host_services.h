#pragma once

#include "checks/entry_fields.h"
#include "services/host_object.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace partcalc {

// The exchange file of a measurement: a bare name, so it lies in the profile
// directory where the host finds it too.
inline constexpr const char* kMeasureFile = "measure.ini";
inline constexpr const char* kNoAnswer = "N";
// The wait for the host's answer is bounded by reads, not by a clock.
inline constexpr std::size_t kMeasureReads = 32000;

// Where a measured length lands: the entry fields and the focus of the form,
// and the beep that tells the user a measurement never came.
struct MeasureTarget {
    EntryFields& fields;
    std::function<void(std::int16_t element)> focusEntry;
    std::function<void()> beep;
};

// The host's dialog on the way out and the measurement in the drawing.
// Without a running host both do nothing; nothing is reported to the user.
class HostServices {
public:
    // `pendingEvents` lets the windows and the host's answers run between two
    // reads of the measuring file.
    HostServices(HostObjectLookup host, std::function<void()> pendingEvents,
                 std::size_t maxReads = kMeasureReads);

    void ShowHostDialog(const std::string& protocol);
    // Measures a length into entry field `element`.
    void MeasureIntoControl(const MeasureTarget& target, std::int16_t element);

private:
    // The answer in the measuring file, or "N" when none came within the reads.
    std::string WaitForAnswer();

    HostObjectLookup host_;
    std::function<void()> pendingEvents_;
    std::size_t maxReads_;
};

} // namespace partcalc
