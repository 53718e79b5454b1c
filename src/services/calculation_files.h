#pragma once

#include "checks/ui.h"
#include "services/calc_file_checks.h"
#include "services/calc_file_dialog.h"
#include "services/protocol_transfer.h"
#include "session/protocol_binding.h"
#include "session/session_state.h"
#include "util/regular_file.h"

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace partcalc {

inline constexpr const char* kCalcFileExtension = "cal";
inline constexpr const char* kCalcFileFilter = "*.cal";

// Whether the catalogue holds the part type a protocol's data file entry names.
using PartTypeCheck = std::function<bool(std::string_view dataFile)>;

// Open and Save of calculation files: a calculation file is a copy of a
// protocol's session file with a type marker and an emptied [Acad] section.
// A Save or Open that cannot be done says so in a box naming the file and
// the cause, and leaves the file, the session and the host's protocol as
// they were.
class CalculationFiles {
public:
    // Without `holdsPartType` every part type counts as held.
    CalculationFiles(SessionState& session, ProtocolLibrary& protocol, CalcFileDialog& dialog,
                     Ui& ui, ProtocolTransfer form, PartTypeCheck holdsPartType = {});

    // Makes a new protocol from the chosen file; the session goes on with it.
    void OpenCalculationFile();
    // Stores the form into the session's protocol and copies it to the chosen file.
    void SaveCalculationFile(const std::string& ObjectType);

    const std::string& LastCalcFileName() const { return LastCalcFileName_; }
    const std::string& LastCalcDirectory() const { return LastCalcDirectory_; }

private:
    std::optional<CalcFileChoice> ShowDialog(bool save) const;
    void Remember(const CalcFileChoice& choice);
    void Refuse(ModuleText what, const std::string& file, CalcFileProblem why,
                const PlaceholderPairs& whyPairs = {});
    // The new protocol's name; none when the library made none or it could
    // not take the content.
    std::optional<std::string> NewProtocolWith(const std::string& content);

    SessionState& session_;
    ProtocolLibrary& protocol_;
    CalcFileDialog& dialog_;
    Ui& ui_;
    ProtocolTransfer form_;
    PartTypeCheck holdsPartType_;
    std::string LastCalcFileName_;
    std::string LastCalcDirectory_;
};

// Replaces `target` with `content` under the target's lock: the content is
// written beside the target and renamed over it, so a failed write leaves
// the target as it was. A target that is no regular file is not replaced.
// False when anything fails, with errno saying why.
bool ReplaceFileWithText(const std::filesystem::path& target, std::string_view content);

// The same with the content of the regular file `source`.
bool ReplaceFileWithCopy(const std::filesystem::path& source, const std::filesystem::path& target,
                         Links sourceLinks = Links::Refuse);

} // namespace partcalc
