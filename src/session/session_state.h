#pragma once

#include "session/message_table.h"

#include <cstdint>
#include <string>

namespace partcalc {

// The process-wide values of one run: written during start-up (and the
// protocol name again when a calculation file is opened), read everywhere.
struct SessionState {
    std::string ProtocolName;
    std::string TempDirectory;
    std::string DataFileName;
    std::string Standard;
    std::string Language;
    std::string Bom1;
    std::string Bom3;
    std::string DrawingId;
    std::string ViewName;
    bool RecalcMode = false;
    std::string ClipProtocolName;
    std::int16_t DataHandle = 0;
    std::int16_t ProtocolStatus = 0;
    std::int16_t DataStatus = 0;
    partcalc::MessageTable MessageTable;
};

} // namespace partcalc
