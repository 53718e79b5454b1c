#pragma once

#include <cstdint>
#include <string>

namespace partcalc {

// The steps of start-up and shutdown that belong to layers above the session:
// the data library, the form and the host services. The form implements them;
// tests record them.
class StartupSteps {
public:
    virtual ~StartupSteps() = default;

    virtual void InitData(std::int16_t& handle) = 0;
    virtual void TranslateForm() = 0;
    virtual void InitSheets() = 0;
    virtual void LoadProtocolValues(const std::string& protocol) = 0;
    virtual void StoreProtocolValues(const std::string& protocol) = 0;
    virtual void ShowHostDialog(const std::string& protocol) = 0;
    virtual void Beep() = 0;
    // Ends the process at once: no unload handler runs. Returns only in tests.
    virtual void EndAtOnce(int exitCode) = 0;
};

// Closes every file, then ends the process without running any handler.
[[noreturn]] void EndProcessAtOnce(int exitCode);

} // namespace partcalc
