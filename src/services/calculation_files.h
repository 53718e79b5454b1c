#pragma once

#include "services/calc_file_dialog.h"
#include "services/protocol_transfer.h"
#include "session/protocol_binding.h"
#include "session/session_state.h"
#include "util/regular_file.h"

#include <filesystem>
#include <string>

namespace partcalc {

inline constexpr const char* kCalcFileExtension = "cal";
inline constexpr const char* kCalcFileFilter = "*.cal";

// Open and Save of calculation files: a calculation file is a copy of a
// protocol's session file with a type marker and an emptied [Acad] section.
// Nothing is reported to the user; a failing step goes to the trace and the
// next step runs.
class CalculationFiles {
public:
    CalculationFiles(SessionState& session, ProtocolLibrary& protocol, CalcFileDialog& dialog,
                     ProtocolTransfer form);

    // Makes a new protocol from the chosen file; the session goes on with it.
    void OpenCalculationFile();
    // Stores the form into the session's protocol and copies it to the chosen file.
    void SaveCalculationFile(const std::string& ObjectType);

    const std::string& LastCalcFileName() const { return LastCalcFileName_; }
    const std::string& LastCalcDirectory() const { return LastCalcDirectory_; }

private:
    std::optional<CalcFileChoice> ShowDialog(bool save) const;
    void Remember(const CalcFileChoice& choice);

    SessionState& session_;
    ProtocolLibrary& protocol_;
    CalcFileDialog& dialog_;
    ProtocolTransfer form_;
    std::string LastCalcFileName_;
    std::string LastCalcDirectory_;
};

// Replaces `target` with a copy of the regular file `source` under the
// target's lock: the copy is written beside the target and renamed over it,
// so a failed copy leaves the target as it was. A target that is no regular
// file is not replaced. False when anything fails.
bool ReplaceFileWithCopy(const std::filesystem::path& source, const std::filesystem::path& target,
                         Links sourceLinks = Links::Refuse);

} // namespace partcalc
