#include "services/calculation_files.h"

#include "session/session_start.h"
#include "util/file_paths.h"
#include "util/ini_file.h"
#include "util/trace.h"

#include <cstdio>
#include <fstream>
#include <stdlib.h>
#include <system_error>
#include <unistd.h>

namespace partcalc {

namespace fs = std::filesystem;

namespace {

// A name the dialog reports with a wildcard is the unchanged pattern, not a file.
bool IsUsableChoice(const std::optional<CalcFileChoice>& choice) {
    return choice && !choice->fileName.empty() && choice->fileName.find('*') == std::string::npos;
}

// Writes the source's bytes to a fresh sibling of the target; its path, or
// empty when that fails.
fs::path CopyToSibling(const fs::path& source, const fs::path& target) {
    std::string pattern =
        (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        return {};
    }
    ::close(fd);
    const fs::path sibling = pattern;
    std::ifstream in(source, std::ios::binary);
    std::ofstream out(sibling, std::ios::binary | std::ios::trunc);
    if (in && out && (out << in.rdbuf()) && out.flush()) {
        return sibling;
    }
    std::error_code ignored;
    fs::remove(sibling, ignored);
    return {};
}

} // namespace

bool ReplaceFileWithCopy(const fs::path& source, const fs::path& target) {
    std::error_code error;
    // A device or a pipe chosen in the dialog must not be read without end.
    if (!fs::is_regular_file(source, error)) {
        return false;
    }
    // An empty source would make the stream copy report failure.
    if (fs::file_size(source, error) == 0 && !error) {
        std::ofstream(target, std::ios::binary | std::ios::trunc);
        return fs::exists(target, error);
    }
    const fs::path sibling = CopyToSibling(source, target);
    if (sibling.empty()) {
        return false;
    }
    fs::permissions(sibling,
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                        fs::perms::others_read,
                    error);
    fs::rename(sibling, target, error);
    if (error) {
        fs::remove(sibling, error);
        return false;
    }
    return true;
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
    if (!ReplaceFileWithCopy(choice->fileName, SessionFilePath(session_, name))) {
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
    if (!ReplaceFileWithCopy(SessionFilePath(session_, session_.ProtocolName), choice->fileName)) {
        TraceStep("SaveCalculationFile: cannot copy the protocol to " + choice->fileName);
    }
    WriteIniString(choice->fileName, "Object", "Object", ObjectType);
    WriteIniString(choice->fileName, "Acad", "ReCalc", "");
    WriteIniString(choice->fileName, "Acad", "Update", "");
    WriteIniString(choice->fileName, "Acad", "Id", "");
    Remember(*choice);
}

} // namespace partcalc
