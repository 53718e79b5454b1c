#include "session/instance_counter.h"

#include "util/ini_file.h"
#include "util/number_text.h"
#include "util/text_utils.h"
#include "util/trace.h"
#include "util/user_directories.h"

namespace partcalc {

namespace {

constexpr std::string_view kTasksSection = "Tasks";

std::string NextCount(std::string stored, bool anotherInstanceRunning) {
    if (!anotherInstanceRunning) {
        return "1";
    }
    return FormatValue(FormatSignificant(ValueOfText(stored) + 1.0, 15));
}

} // namespace

std::optional<std::filesystem::path> InstanceCounterFile() {
    std::string error;
    const auto directory = UserRuntimeDirectory(&error);
    if (!directory) {
        TraceStep("No folder for the instance counter: " + error);
        return std::nullopt;
    }
    return *directory / "tasks.ini";
}

std::string TaskSuffix(const std::optional<std::filesystem::path>& counterFile,
                       std::string_view programName, bool anotherInstanceRunning) {
    std::string count = NextCount("", anotherInstanceRunning);
    if (counterFile) {
        UpdateIniFile(*counterFile, [&](IniDocument& document) {
            count = NextCount(document.Get(kTasksSection, programName).value_or(""),
                              anotherInstanceRunning);
            document.Set(kTasksSection, programName, count);
        });
    }
    return " : " + count;
}

} // namespace partcalc
