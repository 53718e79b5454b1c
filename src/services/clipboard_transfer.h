#pragma once

#include "services/calc_server.h"
#include "services/protocol_transfer.h"
#include "session/session_state.h"

#include <memory>
#include <string>

namespace partcalc {

// Copy and Paste of a whole calculation through the host's calculation server
// and the clipboard protocol. Nothing is reported to the user.
class ClipboardTransfer {
public:
    ClipboardTransfer(SessionState& session, ProtocolTransfer form, CalcServerFactory makeServer);

    void CopyCalculation(const std::string& identifier, const std::string& caption);
    void PasteCalculation(const std::string& identifier, const std::string& caption);
    // Makes the server unless there is one; a failure leaves none, and the
    // next use tries again.
    void EnsureCalcServer();
    bool HasCalcServer() const { return CalcServer_ != nullptr; }

private:
    SessionState& session_;
    ProtocolTransfer form_;
    CalcServerFactory makeServer_;
    std::unique_ptr<CalcServer> CalcServer_;
};

} // namespace partcalc
