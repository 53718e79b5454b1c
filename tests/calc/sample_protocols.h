// The sample installation with a profile and a temp directory of the test's
// own, and protocols prepared in it as the host prepares them.
#pragma once

#include "session/protocol_binding.h"
#include "support/temp_dir.h"
#include "util/ini_document.h"
#include "util/ini_file.h"

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace partcalc::testing {

inline const std::filesystem::path kSample = PARTCALC_SAMPLE;

// What the host puts into a protocol before it starts the module.
struct HostProtocol {
    std::string dataFile;
    std::vector<std::pair<std::string, std::string>> values;
    std::string standard = "ISO";
    std::string language = "EN";
};

class SampleProtocols {
public:
    SampleProtocols() {
        std::filesystem::create_directories(Profile());
        std::filesystem::create_directories(Temp());
        WriteFile(Profile() / "Tessaron.INI",
                  "[DataBases]\nVokData=" + (kSample / "data").string() +
                      "\nTemp=" + Temp().string() + "\n");
    }

    std::filesystem::path Profile() const { return dir_.path() / "profile"; }
    std::filesystem::path Temp() const { return dir_.path() / "temp"; }
    std::filesystem::path Program() const { return kSample / "program"; }
    std::filesystem::path SessionFile(const std::string& name) const {
        return Temp() / (name + ".tmp");
    }
    const std::filesystem::path& Root() const { return dir_.path(); }

    // The host's protocol, with a drawing id, a view and a recalculation
    // request in its session file, which confirm hands back or answers.
    void Prepare(const std::string& name, const HostProtocol& setup) {
        std::string open = name;
        host_.Lib_Com_OpenProtocol(open);
        host_.Lib_Com_PutGlobalData(name, "Standard", setup.standard);
        host_.Lib_Com_PutGlobalData(name, "Language", setup.language);
        host_.Lib_Com_PutGlobalData(name, "BOM1", "1");
        host_.Lib_Com_PutGlobalData(name, "BOM3", "0");
        host_.Lib_Com_PutDataFile(name, setup.dataFile);
        for (const auto& [key, value] : setup.values) {
            host_.Lib_Com_PutDataParam(name, key, value, "ND");
        }
        host_.Lib_Com_CloseProtocol(name);
        WriteIniStrings(
            SessionFile(name).string(),
            {{"Acad", "Id", "4711"}, {"Acad", "ReCalc", "1"}, {"Main", "View", "Front"}});
    }

    // A value and its unit as the host reads them back.
    std::pair<std::string, std::string> Param(const std::string& name, const std::string& key) {
        std::string open = name;
        host_.Lib_Com_OpenProtocol(open);
        std::string value;
        std::string unit;
        host_.Lib_Com_GetDataParam(name, key, value, unit, "<missing>");
        host_.Lib_Com_CloseProtocol(name);
        return {value, unit};
    }

    // The keys of the protocol's values in the order they stand in its file.
    std::vector<std::string> ParamKeys(const std::string& name) const {
        std::vector<std::string> keys;
        const IniDocument document = IniDocument::Parse(ReadFile(SessionFile(name)));
        for (const auto& [key, value] : document.Entries("DataParams")) {
            keys.push_back(key);
        }
        return keys;
    }

private:
    TempDir dir_;
    ScopedEnv home_{"TESSARON_HOME", (dir_.path() / "profile").string()};
    std::int16_t status_ = 0;
    ProtocolLibrary host_{SharedLibrary(std::filesystem::path(PARTCALC_PROTOCOL_LIBRARY)), status_};
};

} // namespace partcalc::testing
