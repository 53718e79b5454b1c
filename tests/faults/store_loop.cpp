// Stores values through the module's own code paths, one store after the
// other, and says after each which one is complete. The fault tests kill it at
// random moments or run two of it against one file.
//
//   store_loop update FILE KEYS    every store rewrites [Values] v1..vKEYS and
//                                  round in one read-modify-write
//   store_loop write FILE          every store writes [Acad] Id
//   store_loop protocol NAME KEYS  every store opens the protocol, puts KEYS
//                                  parameters, the global Round and the return
//                                  code, and closes it
//   store_loop host-keys FILE COUNT [SECTION]  writes [SECTION] (default Host)
//                                  h1..hCOUNT, one write each, each read back
//   store_loop module-stores NAME COUNT   COUNT protocol stores of one new
//                                  parameter each, then [View] Main of the session
//                                  file as the module writes it after a close
//
// The loops without COUNT go on until killed (at most a minute). Output lines:
// "ready", then "stored N" after store N is complete; "failed N" ends the run
// with exit code 3.
#include "faults/store_values.h"
#include "session/protocol_binding.h"
#include "util/file_paths.h"
#include "util/ini_file.h"

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace {

using namespace partcalc;
using namespace partcalc::faults;

void Say(const std::string& line) {
    const std::string text = line + "\n";
    // A reader that went away only loses the line; the loop goes on.
    if (::write(STDOUT_FILENO, text.data(), text.size()) < 0) {
        return;
    }
}

int Failed(int round) {
    Say("failed " + std::to_string(round));
    return 3;
}

// Runs `store` for rounds first, first + 1, ... until it fails or the time is up.
template <typename Store> int Loop(int first, Store store) {
    Say("ready");
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    for (int round = first; std::chrono::steady_clock::now() < until; ++round) {
        if (!store(round)) {
            return Failed(round);
        }
        Say("stored " + std::to_string(round));
    }
    return 0;
}

int Update(const std::string& file, int keys) {
    const int first = std::atoi(ReadIniString(file, kValuesSection, kRoundKey, "0").c_str()) + 1;
    return Loop(first, [&](int round) {
        return static_cast<bool>(
            UpdateIniFile(file, [&](IniDocument& document) { SetRound(document, round, keys); }));
    });
}

int Write(const std::string& file) {
    const int first = std::atoi(ReadIniString(file, "Acad", "Id", "0").c_str()) + 1;
    return Loop(first, [&](int round) {
        WriteIniString(file, "Acad", "Id", RoundText(round));
        return ReadIniString(file, "Acad", "Id", "") == RoundText(round);
    });
}

// One protocol store as the module makes it: open, puts, close.
bool StoreProtocol(ProtocolLibrary& library, const std::int16_t& status, std::string name,
                   int round, int keys) {
    library.Lib_Com_OpenProtocol(name);
    for (int i = 1; i <= keys; ++i) {
        library.Lib_Com_PutDataParam(name, ParamKey(i), ParamValue(round, i), "mm");
    }
    library.Lib_Com_PutGlobalData(name, kRoundKey, RoundText(round));
    library.Lib_Com_PutDDErrCode(name, ReturnCodeOf(round));
    library.Lib_Com_CloseProtocol(name);
    return status == 1;
}

int Protocol(const std::string& name, int keys) {
    std::int16_t status = 0;
    ProtocolLibrary library(status);
    std::string opened = name;
    std::string stored;
    library.Lib_Com_OpenProtocol(opened);
    library.Lib_Com_GetGlobalData(name, kRoundKey, stored);
    library.Lib_Com_CloseProtocol(name);
    return Loop(std::atoi(stored.c_str()) + 1,
                [&](int round) { return StoreProtocol(library, status, name, round, keys); });
}

// Each write is read back: a write dropped for want of the lock fails the run.
int HostKeys(const std::string& file, int count, const std::string& section) {
    Say("ready");
    for (int i = 1; i <= count; ++i) {
        WriteIniString(file, section, HostKey(i), std::to_string(i));
        if (ReadIniString(file, section, HostKey(i), "") != std::to_string(i)) {
            return Failed(i);
        }
        Say("stored " + std::to_string(i));
    }
    return 0;
}

int ModuleStores(const std::string& name, int count) {
    std::int16_t status = 0;
    ProtocolLibrary library(status);
    const std::string session = JoinPath(SystemTempPath(), name + ".tmp");
    Say("ready");
    for (int round = 1; round <= count; ++round) {
        std::string opened = name;
        library.Lib_Com_OpenProtocol(opened);
        library.Lib_Com_PutDataParam(name, ModuleKey(round), std::to_string(round), "mm");
        library.Lib_Com_PutDDErrCode(name, round);
        library.Lib_Com_CloseProtocol(name);
        if (status != 1) {
            return Failed(round);
        }
        WriteIniString(session, "View", "Main", std::to_string(round));
        Say("stored " + std::to_string(round));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    const std::string target = argc > 2 ? argv[2] : "";
    const int number = argc > 3 ? std::atoi(argv[3]) : 0;
    if (mode == "update" && number > 0) {
        return Update(target, number);
    }
    if (mode == "write") {
        return Write(target);
    }
    if (mode == "protocol" && number > 0) {
        return Protocol(target, number);
    }
    if (mode == "host-keys" && number > 0) {
        return HostKeys(target, number, argc > 4 ? argv[4] : "Host");
    }
    if (mode == "module-stores" && number > 0) {
        return ModuleStores(target, number);
    }
    Say("usage: store_loop update|write|protocol|host-keys|module-stores TARGET [NUMBER]");
    return 2;
}
