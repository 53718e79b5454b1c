#pragma once

#include "services/protocol_transfer.h"
#include "session/protocol_binding.h"
#include "session/session_start.h"
#include "session/session_state.h"
#include "support/host_ini.h"
#include "support/temp_dir.h"
#include "util/ini_file.h"
#include "util/shared_library.h"

#include <filesystem>
#include <string>
#include <vector>

namespace partcalc::testing {

// A profile whose Tessaron.INI names a temp directory of the test, the real
// protocol library, and a session on protocol "HOSTCALC".
class ServicesFixture {
public:
    ServicesFixture()
        : home_("TESSARON_HOME", dir.path().string()),
          protocol(SharedLibrary(std::filesystem::path(PARTCALC_PROTOCOL_LIBRARY)),
                   session.ProtocolStatus) {
        std::filesystem::create_directories(dir.path() / "temp");
        WriteHostIni(dir.path(), {}, dir.path() / "temp");
        session.TempDirectory = (dir.path() / "temp").string();
        session.ProtocolName = "HOSTCALC";
        session.ClipProtocolName = "VOKCLIP";
    }

    std::string SessionFile(const std::string& protocolName) const {
        return SessionFilePath(session, protocolName);
    }

    // The form's side: each call is logged with the protocol's name. A store
    // leaves a mark in the protocol's file, so what is copied after it shows.
    ProtocolTransfer RecordingTransfer() {
        return {[this](const std::string& name) { calls.push_back("Load " + name); },
                [this](const std::string& name) {
                    calls.push_back("Store " + name);
                    WriteIniString(SessionFile(name), "Stored", "Mark", "from the form");
                }};
    }

    TempDir dir;
    SessionState session;
    std::vector<std::string> calls;

private:
    ScopedEnv home_;

public:
    ProtocolLibrary protocol;
};

} // namespace partcalc::testing
