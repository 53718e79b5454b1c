#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace partcalc::host {

// What the host prepares for one calculation.
struct SessionSetup {
    std::filesystem::path profile; // becomes $TESSARON_HOME
    // Where the sessions live; empty: the profile's folder "temp".
    std::filesystem::path tempDirectory;
    std::filesystem::path dataDirectory;
    std::string protocol = "DEMO";
    std::string standard = "ISO";
    std::string language = "EN";
    std::string dataFile; // sheet file names without extension, joined by "|"
    std::string bom1 = "1";
    std::string bom3 = "0";
    std::string drawingId = "DRAWING-1";
    std::string view = "Front";
    bool recalc = false;
    bool continueProtocol = false; // keep what an earlier run left in the protocol
    std::vector<std::pair<std::string, std::string>> values; // key, value (unit "ND")
};

// Writes Tessaron.INI into the profile, makes the temp directory, and prepares
// the protocol through the protocol library as a host does, on a fresh session
// file unless `continueProtocol`. Throws std::runtime_error when a step fails.
void PrepareSession(const SessionSetup& setup);

// The temp directory the prepared session uses, and the protocol's session file
// in it.
std::filesystem::path TempDirectoryOf(const SessionSetup& setup);
std::filesystem::path SessionFileOf(const SessionSetup& setup);

// What came back: the return code and every stored value with its unit.
struct ProtocolReport {
    int returnCode = -1;
    bool returnCodeSet = false;
    std::vector<std::tuple<std::string, std::string, std::string>> values; // key, value, unit
};

ProtocolReport ReadProtocol(const std::string& protocol);
std::string FormatReport(const std::string& protocol, const ProtocolReport& report);

} // namespace partcalc::host
