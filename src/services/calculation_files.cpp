#include "services/calculation_files.h"

#include "session/session_start.h"
#include "util/file_paths.h"
#include "util/file_replace.h"
#include "util/ini_document.h"
#include "util/trace.h"

namespace partcalc {

namespace fs = std::filesystem;

namespace {

// A name the dialog reports with a wildcard is the unchanged pattern, not a file.
bool IsUsableChoice(const std::optional<CalcFileChoice>& choice) {
    return choice && !choice->fileName.empty() && choice->fileName.find('*') == std::string::npos;
}

// The file a link the designer chose stands for: Save replaces that file and
// keeps the link.
fs::path FollowLink(const fs::path& chosen) {
    std::error_code error;
    if (!fs::is_symlink(fs::symlink_status(chosen, error))) {
        return chosen;
    }
    const fs::path resolved = fs::weakly_canonical(chosen, error);
    return error ? chosen : resolved;
}

// The protocol's file as a calculation file: the type marker set and the
// [Acad] keys emptied, every other line as it was.
std::string CalculationText(const std::string& sessionText, const std::string& objectType) {
    IniDocument document = IniDocument::Parse(sessionText);
    document.Set("Object", "Object", objectType);
    document.Set("Acad", "ReCalc", "");
    document.Set("Acad", "Update", "");
    document.Set("Acad", "Id", "");
    return document.Serialize();
}

} // namespace

bool ReplaceFileWithText(const fs::path& target, std::string_view content) {
    // The target may be a session file that the host writes at the same time:
    // StoreFile replaces it under its lock.
    return static_cast<bool>(StoreFile(target, content));
}

bool ReplaceFileWithCopy(const fs::path& source, const fs::path& target, Links sourceLinks) {
    // A device or a pipe chosen in the dialog must not be read without end.
    const auto content = ReadRegularFile(source, sourceLinks);
    return content && ReplaceFileWithText(target, *content);
}

CalculationFiles::CalculationFiles(SessionState& session, ProtocolLibrary& protocol,
                                   CalcFileDialog& dialog, Ui& ui, ProtocolTransfer form,
                                   PartTypeCheck holdsPartType)
    : session_(session), protocol_(protocol), dialog_(dialog), ui_(ui), form_(std::move(form)),
      holdsPartType_(std::move(holdsPartType)) {}

std::optional<CalcFileChoice> CalculationFiles::ShowDialog(bool save) const {
    CalcFileDialogSettings settings;
    settings.save = save;
    settings.fileName = LastCalcFileName_.empty() ? kCalcFileFilter : LastCalcFileName_;
    settings.initialDirectory = LastCalcDirectory_;
    settings.defaultExtension = kCalcFileExtension;
    settings.filter = kCalcFileFilter;
    return dialog_.Show(settings);
}

void CalculationFiles::Remember(const CalcFileChoice& choice) {
    LastCalcFileName_ = choice.fileName;
    LastCalcDirectory_ = choice.initialDirectory;
}

void CalculationFiles::Refuse(ModuleText what, const std::string& file, CalcFileProblem why,
                              const PlaceholderPairs& whyPairs) {
    const MessageTable& messages = session_.MessageTable;
    const std::string reason = ModuleMessage(messages, why, whyPairs);
    ui_.ShowMessage(ModuleMessage(messages, what, {{"|1", file}, {"|2", reason}}),
                    MessageIcon::Exclamation);
}

std::optional<std::string> CalculationFiles::NewProtocolWith(const std::string& content) {
    std::string name;
    protocol_.Lib_Com_OpenProtocol(name);
    protocol_.Lib_Com_CloseProtocol(name);
    // Without a new protocol there is nothing to copy into; the session keeps
    // the one it has rather than writing a file named ".tmp".
    if (name.empty() || NameLeavesDirectory(name)) {
        TraceStep("OpenCalculationFile: the protocol library made no protocol");
        return std::nullopt;
    }
    if (!ReplaceFileWithText(SessionFilePath(session_, name), content)) {
        TraceStep("OpenCalculationFile: cannot write the protocol " + name);
        std::error_code ignored;
        fs::remove(SessionFilePath(session_, name), ignored);
        return std::nullopt;
    }
    return name;
}

void CalculationFiles::OpenCalculationFile() {
    const std::optional<CalcFileChoice> choice = ShowDialog(false);
    if (!IsUsableChoice(choice)) {
        return;
    }
    const std::string& file = choice->fileName;
    auto read = ReadCalculationFile(file);
    if (const auto* problem = std::get_if<CalcFileProblem>(&read)) {
        Refuse(kOpenFailed, file, *problem);
        return;
    }
    const std::optional<std::string> name = NewProtocolWith(std::get<std::string>(read));
    if (!name) {
        Refuse(kOpenFailed, file, kNoNewProtocol);
        return;
    }
    // The calculation may be of another part type than the one the host
    // started with: the form shows the sheet the opened protocol names, and
    // one this catalogue does not hold is no calculation it can go on with.
    std::string opened = *name;
    std::string dataFile;
    protocol_.Lib_Com_OpenProtocol(opened);
    protocol_.Lib_Com_GetDataFile(opened, dataFile);
    protocol_.Lib_Com_CloseProtocol(opened);
    if (dataFile.empty() || (holdsPartType_ && !holdsPartType_(dataFile))) {
        std::error_code ignored;
        fs::remove(SessionFilePath(session_, *name), ignored);
        if (dataFile.empty()) {
            Refuse(kOpenFailed, file, kNotCalculationFile);
        } else {
            Refuse(kOpenFailed, file, kUnknownPartType, {{"|1", dataFile}});
        }
        return;
    }
    session_.ProtocolName = *name;
    session_.DataFileName = dataFile;
    if (form_.LoadProtocolValues) {
        form_.LoadProtocolValues(session_.ProtocolName);
    }
    Remember(*choice);
}

void CalculationFiles::SaveCalculationFile(const std::string& ObjectType) {
    const std::optional<CalcFileChoice> choice = ShowDialog(true);
    if (!IsUsableChoice(choice)) {
        return;
    }
    const std::string& file = choice->fileName;
    const fs::path target = FollowLink(file);
    // Said before anything is stored, so the host's protocol stays as it was.
    if (const auto problem = SaveTargetProblem(target)) {
        Refuse(kSaveFailed, file, *problem);
        return;
    }
    const int failedBefore = protocol_.FailedCloses();
    if (form_.StoreProtocolValues) {
        form_.StoreProtocolValues(session_.ProtocolName);
    }
    if (protocol_.FailedCloses() != failedBefore) {
        protocol_.Lib_Com_DiscardProtocol(session_.ProtocolName);
        Refuse(kSaveFailed, file, kNotStored);
        return;
    }
    // The session file lies in TEMP, where a link may have been planted.
    const auto sessionText =
        ReadRegularFile(SessionFilePath(session_, session_.ProtocolName), Links::Refuse);
    if (!sessionText) {
        TraceStep("SaveCalculationFile: no protocol file to copy");
    }
    if (!ReplaceFileWithText(target, CalculationText(sessionText.value_or(""), ObjectType))) {
        Refuse(kSaveFailed, file, WriteProblem(errno));
        return;
    }
    Remember(*choice);
}

} // namespace partcalc
