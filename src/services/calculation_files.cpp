#include "services/calculation_files.h"

#include "session/session_start.h"
#include "util/file_paths.h"
#include "util/file_replace.h"
#include "util/ini_file.h"
#include "util/trace.h"

namespace partcalc {

namespace fs = std::filesystem;

namespace {

// A name the dialog reports with a wildcard is the unchanged pattern, not a file.
bool IsUsableChoice(const std::optional<CalcFileChoice>& choice) {
    return choice && !choice->fileName.empty() && choice->fileName.find('*') == std::string::npos;
}

} // namespace

bool ReplaceFileWithCopy(const fs::path& source, const fs::path& target, Links sourceLinks) {
    // A device or a pipe chosen in the dialog must not be read without end.
    const auto content = ReadRegularFile(source, sourceLinks);
    // The target may be a session file that the host writes at the same time:
    // StoreFile replaces it under its lock.
    return content && StoreFile(target, *content);
}

CalculationFiles::CalculationFiles(SessionState& session, ProtocolLibrary& protocol,
                                   CalcFileDialog& dialog, ProtocolTransfer form)
    : session_(session), protocol_(protocol), dialog_(dialog), form_(std::move(form)) {}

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

void CalculationFiles::OpenCalculationFile() {
    const std::optional<CalcFileChoice> choice = ShowDialog(false);
    if (!IsUsableChoice(choice)) {
        return;
    }
    std::string name;
    protocol_.Lib_Com_OpenProtocol(name);
    protocol_.Lib_Com_CloseProtocol(name);
    // Without a new protocol there is nothing to copy into; the session keeps
    // the one it has rather than writing a file named ".tmp".
    if (name.empty() || NameLeavesDirectory(name)) {
        TraceStep("OpenCalculationFile: the protocol library made no protocol");
        return;
    }
    if (!ReplaceFileWithCopy(choice->fileName, SessionFilePath(session_, name), Links::Follow)) {
        TraceStep("OpenCalculationFile: cannot copy " + choice->fileName);
    }
    session_.ProtocolName = name;
    // The calculation may be of another part type than the one the host
    // started with: the form shows the sheet the opened protocol names.
    std::string dataFile;
    protocol_.Lib_Com_OpenProtocol(name);
    protocol_.Lib_Com_GetDataFile(name, dataFile);
    protocol_.Lib_Com_CloseProtocol(name);
    if (!dataFile.empty()) {
        session_.DataFileName = dataFile;
    }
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
    if (form_.StoreProtocolValues) {
        form_.StoreProtocolValues(session_.ProtocolName);
    }
    if (!ReplaceFileWithCopy(SessionFilePath(session_, session_.ProtocolName), choice->fileName,
                             Links::Refuse)) {
        TraceStep("SaveCalculationFile: cannot copy the protocol to " + choice->fileName);
    }
    WriteIniString(choice->fileName, "Object", "Object", ObjectType);
    WriteIniString(choice->fileName, "Acad", "ReCalc", "");
    WriteIniString(choice->fileName, "Acad", "Update", "");
    WriteIniString(choice->fileName, "Acad", "Id", "");
    Remember(*choice);
}

} // namespace partcalc
