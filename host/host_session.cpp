/*
 * Prepares a calculation session on disk and in the protocol library, and reads it back
 * afterwards. PrepareSession has to run first. It makes the folders, sets TESSARON_HOME and writes
 * the ini keys, and removes an earlier session file if asked to. It then opens the protocol,
 * stores the global data, data file and values, and closes it, and only after that writes the Acad
 * and Main keys into the session file. ReadProtocol queries the same protocol name for its return
 * code and stored values, and FormatReport turns them into text.
 */
#include "host_session.h"

#include "util/host_ini_keys.h"
#include "util/ini_file.h"
#include "util/text_utils.h"
#include "vokcomm.h"

#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace partcalc::host {

namespace fs = std::filesystem;

namespace {

// Turns any status other than COM_OK into an exception that names the call, so PrepareSession
// stops at the first failing step.
void Check(std::int32_t status, const std::string& what) {
    if (status != COM_OK) {
        throw std::runtime_error(what + " failed with status " + std::to_string(status));
    }
}

// A space-filled buffer of fixed size for the library to write a string into.
std::string Buffer(std::size_t size) {
    return std::string(size, ' ');
}

// Cuts at the first NUL the library wrote, then strips the trailing fill spaces; "M8" followed by
// NUL and padding gives "M8", and an all-space buffer gives an empty string.
std::string Cleaned(const std::string& buffer) {
    std::string text(buffer.c_str());
    const auto last = text.find_last_not_of(' ');
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

} // namespace

fs::path TempDirectoryOf(const SessionSetup& setup) {
    // For example, a profile /home/u/.config/tessaron with no temp directory set gives
    // /home/u/.config/tessaron/temp.
    return setup.tempDirectory.empty() ? setup.profile / "temp" : setup.tempDirectory;
}

fs::path SessionFileOf(const SessionSetup& setup) {
    return TempDirectoryOf(setup) / (UpperCase(setup.protocol) + ".tmp");
}

void PrepareSession(const SessionSetup& setup) {
    fs::create_directories(setup.profile);
    fs::create_directories(TempDirectoryOf(setup));
    ::setenv("TESSARON_HOME", setup.profile.c_str(), 1);
    const std::string ini = (setup.profile / kHostIni).string();
    WriteIniString(ini, kDataBasesSection, kDataDirectoryKey, setup.dataDirectory.string());
    WriteIniString(ini, kDataBasesSection, kClipProtocolKey, "VOKCLIP");
    WriteIniString(ini, kDataBasesSection, kTempDirectoryKey, TempDirectoryOf(setup).string());
    // With an empty protocol name nothing is removed.
    if (!setup.continueProtocol && !setup.protocol.empty()) {
        // What an earlier run stored would come back as values the host gave.
        std::error_code error;
        fs::remove(SessionFileOf(setup), error);
        if (error) {
            throw std::runtime_error("cannot remove the earlier protocol " +
                                     SessionFileOf(setup).string() + ": " + error.message());
        }
    }

    // Com_OpenProtocol takes a writable buffer, so it gets a copy rather than the setup's own
    // string.
    std::string name = setup.protocol;
    Check(Com_OpenProtocol(name.data()), "Com_OpenProtocol");
    const char* p = setup.protocol.c_str();
    Check(Com_PutGlobalData(p, "Standard", setup.standard.c_str()), "Com_PutGlobalData");
    Check(Com_PutGlobalData(p, "Language", setup.language.c_str()), "Com_PutGlobalData");
    Check(Com_PutGlobalData(p, "BOM1", setup.bom1.c_str()), "Com_PutGlobalData");
    Check(Com_PutGlobalData(p, "BOM3", setup.bom3.c_str()), "Com_PutGlobalData");
    if (!setup.dataFile.empty()) {
        Check(Com_PutDataFile(p, setup.dataFile.c_str()), "Com_PutDataFile");
    }
    for (const auto& [key, value] : setup.values) {
        Check(Com_PutDataParam(p, key.c_str(), value.c_str(), "ND"), "Com_PutDataParam");
    }
    Check(Com_CloseProtocol(p), "Com_CloseProtocol");

    const std::string session = SessionFileOf(setup).string();
    WriteIniString(session, "Acad", "Id", setup.drawingId);
    WriteIniString(session, "Acad", "ReCalc", setup.recalc ? "1" : "0");
    WriteIniString(session, "Main", "View", setup.view);
}

ProtocolReport ReadProtocol(const std::string& protocol) {
    ProtocolReport report;
    std::int32_t code = 0;
    // When the library cannot supply the code it is marked unset, and code stays 0, so returnCode
    // reads 0 rather than -1.
    report.returnCodeSet = Com_GetDDErrCode(protocol.c_str(), &code) == COM_OK;
    report.returnCode = code;
    std::int32_t count = 0;
    // If the count cannot be read, the report keeps only the return code.
    if (Com_GetDataParamCount(protocol.c_str(), &count) != COM_OK) {
        return report;
    }
    // Positions run from 1 to count inclusive; an entry the library fails to return is skipped,
    // not reported as empty.
    for (std::int32_t i = 1; i <= count; ++i) {
        std::string key = Buffer(200);
        std::string value = Buffer(200);
        std::string unit = Buffer(50);
        if (Com_GetDataParamAt(protocol.c_str(), i, key.data(), value.data(), unit.data()) ==
            COM_OK) {
            report.values.emplace_back(Cleaned(key), Cleaned(value), Cleaned(unit));
        }
    }
    return report;
}

std::string FormatReport(const std::string& protocol, const ProtocolReport& report) {
    std::ostringstream out;
    out << "Protocol " << protocol << ": return code ";
    if (report.returnCodeSet) {
        // Only code 1 counts as confirmed, and any other set value prints as cancelled, matching
        // ExitStatusOf.
        out << report.returnCode << (report.returnCode == 1 ? " (confirmed)" : " (cancelled)");
    } else {
        out << "not set";
    }
    out << "\n";
    for (const auto& [key, value, unit] : report.values) {
        out << "  " << key << " = " << value;
        // An empty unit or ND is left out, so a value stored by PrepareSession prints as key =
        // value.
        if (!unit.empty() && unit != "ND") {
            out << " " << unit;
        }
        out << "\n";
    }
    return out.str();
}

} // namespace partcalc::host
