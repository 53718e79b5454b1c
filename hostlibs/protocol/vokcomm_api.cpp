// The exported C functions. They check their arguments, find the protocol and
// turn every outcome into a status; nothing is thrown across the C boundary.
#include "caller_buffer.hpp"
#include "protocol_registry.hpp"
#include "session_entries.hpp"
#include "session_location.hpp"
#include "util/ini_file.h"
#include "util/text_utils.h"
#include "vokcomm.h"

#include <limits>
#include <memory>

namespace vokcomm {
namespace {

// The only failure left once the arguments are checked is running out of
// memory; it is reported as the status the call would give for a write it
// could not finish.
template <typename Body> std::int32_t Guarded(Body body) noexcept {
    try {
        return body();
    } catch (...) {
        return COM_ERR_WRITE;
    }
}

// The registry key of a name, or an empty text for a name that can never be
// open.
std::string OpenKey(const char* protocol) {
    return ProtocolKey(protocol).value_or("");
}

// Runs `action` on the open protocol, or gives COM_ERR_NOT_OPEN.
template <typename Action> std::int32_t WithOpen(const char* protocol, Action action) {
    return ProtocolRegistry::Instance().with(OpenKey(protocol), action).value_or(COM_ERR_NOT_OPEN);
}

// Writes a text that was looked up into the caller's buffer; a missing one
// leaves the buffer empty.
std::int32_t Answer(CallerBuffer& out, const std::optional<std::string>& text) {
    out.write(text.value_or(""));
    return text ? COM_OK : COM_NOT_FOUND;
}

// The session file as it is on disk now, for the host-side questions.
std::shared_ptr<const partcalc::IniDocument> StoredSession(const std::string& key) {
    return partcalc::LoadIniDocument(SessionFilePath(TempDirectory(), key));
}

} // namespace
} // namespace vokcomm

using namespace vokcomm;

extern "C" {

int32_t Com_OpenProtocol(char* protocol) {
    if (protocol == nullptr) {
        return COM_ERR_NULL;
    }
    return Guarded([&] {
        CallerBuffer buffer(protocol);
        if (partcalc::Trim(protocol).empty()) {
            if (!buffer.hasRoom()) {
                return std::int32_t{COM_ERR_BUFFER};
            }
            const Created created = ProtocolRegistry::Instance().create(buffer.capacity());
            if (created.status == COM_OK) {
                buffer.write(created.name);
            }
            return created.status;
        }
        const auto key = ProtocolKey(protocol);
        if (!key) {
            return std::int32_t{COM_ERR_BAD_NAME};
        }
        ProtocolRegistry::Instance().open(*key);
        return std::int32_t{COM_OK};
    });
}

int32_t Com_CloseProtocol(const char* protocol) {
    if (protocol == nullptr) {
        return COM_ERR_NULL;
    }
    return Guarded([&] { return ProtocolRegistry::Instance().close(OpenKey(protocol)); });
}

int32_t Com_DiscardProtocol(const char* protocol) {
    if (protocol == nullptr) {
        return COM_ERR_NULL;
    }
    return Guarded([&] { return ProtocolRegistry::Instance().discard(OpenKey(protocol)); });
}

int32_t Com_GetGlobalData(const char* protocol, const char* key, char* value) {
    if (protocol == nullptr || key == nullptr || value == nullptr) {
        return COM_ERR_NULL;
    }
    return Guarded([&] {
        return WithOpen(protocol, [&](const OpenProtocol& open) -> std::int32_t {
            CallerBuffer out(value);
            if (!out.hasRoom()) {
                return COM_ERR_BUFFER;
            }
            return Answer(out, open.global(key));
        });
    });
}

int32_t Com_PutGlobalData(const char* protocol, const char* key, const char* value) {
    if (protocol == nullptr || key == nullptr || value == nullptr) {
        return COM_ERR_NULL;
    }
    return Guarded([&] {
        return WithOpen(protocol, [&](OpenProtocol& open) -> std::int32_t {
            open.putGlobal(key, value);
            return COM_OK;
        });
    });
}

int32_t Com_GetDataParam(const char* protocol, const char* key, char* value, char* unit) {
    if (protocol == nullptr || key == nullptr || value == nullptr || unit == nullptr) {
        return COM_ERR_NULL;
    }
    return Guarded([&] {
        return WithOpen(protocol, [&](const OpenProtocol& open) -> std::int32_t {
            CallerBuffer valueOut(value);
            CallerBuffer unitOut(unit);
            if (!valueOut.hasRoom() || !unitOut.hasRoom()) {
                return COM_ERR_BUFFER;
            }
            const auto param = open.param(key);
            valueOut.write(param ? param->value : "");
            unitOut.write(param ? param->unit : "");
            return param ? COM_OK : COM_NOT_FOUND;
        });
    });
}

int32_t Com_PutDataParam(const char* protocol, const char* key, const char* value,
                         const char* unit) {
    if (protocol == nullptr || key == nullptr || value == nullptr || unit == nullptr) {
        return COM_ERR_NULL;
    }
    return Guarded([&] {
        return WithOpen(protocol, [&](OpenProtocol& open) -> std::int32_t {
            open.putParam(key, value, unit);
            return COM_OK;
        });
    });
}

int32_t Com_GetDataFile(const char* protocol, char* file) {
    if (protocol == nullptr || file == nullptr) {
        return COM_ERR_NULL;
    }
    return Guarded([&] {
        return WithOpen(protocol, [&](const OpenProtocol& open) -> std::int32_t {
            CallerBuffer out(file);
            if (!out.hasRoom()) {
                return COM_ERR_BUFFER;
            }
            return Answer(out, open.dataFile());
        });
    });
}

int32_t Com_PutDataFile(const char* protocol, const char* file) {
    if (protocol == nullptr || file == nullptr) {
        return COM_ERR_NULL;
    }
    return Guarded([&] {
        return WithOpen(protocol, [&](OpenProtocol& open) -> std::int32_t {
            open.putDataFile(file);
            return COM_OK;
        });
    });
}

int32_t Com_PutDDErrCode(const char* protocol, int32_t code) {
    if (protocol == nullptr) {
        return COM_ERR_NULL;
    }
    return Guarded([&] {
        return WithOpen(protocol, [&](OpenProtocol& open) -> std::int32_t {
            open.putReturnCode(code);
            return COM_OK;
        });
    });
}

int32_t Com_GetDDErrCode(const char* protocol, int32_t* code) {
    if (protocol == nullptr || code == nullptr) {
        return COM_ERR_NULL;
    }
    *code = 0;
    return Guarded([&] {
        const auto key = ProtocolKey(protocol);
        if (!key) {
            return std::int32_t{COM_ERR_BAD_NAME};
        }
        const auto stored = StoredSession(*key);
        const auto returnCode = stored ? ReadReturnCode(*stored) : std::nullopt;
        *code = returnCode.value_or(0);
        return returnCode ? std::int32_t{COM_OK} : std::int32_t{COM_NOT_FOUND};
    });
}

int32_t Com_GetDataParamCount(const char* protocol, int32_t* count) {
    if (protocol == nullptr || count == nullptr) {
        return COM_ERR_NULL;
    }
    *count = 0;
    return Guarded([&] {
        const auto key = ProtocolKey(protocol);
        if (!key) {
            return std::int32_t{COM_ERR_BAD_NAME};
        }
        const auto stored = StoredSession(*key);
        if (!stored) {
            return std::int32_t{COM_NOT_FOUND};
        }
        const std::size_t params = ReadParams(*stored).size();
        constexpr auto kMax = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max());
        *count = static_cast<std::int32_t>(std::min(params, kMax));
        return std::int32_t{COM_OK};
    });
}

int32_t Com_GetDataParamAt(const char* protocol, int32_t index, char* key, char* value,
                           char* unit) {
    if (protocol == nullptr || key == nullptr || value == nullptr || unit == nullptr) {
        return COM_ERR_NULL;
    }
    return Guarded([&] {
        const auto name = ProtocolKey(protocol);
        if (!name) {
            return std::int32_t{COM_ERR_BAD_NAME};
        }
        CallerBuffer keyOut(key);
        CallerBuffer valueOut(value);
        CallerBuffer unitOut(unit);
        if (!keyOut.hasRoom() || !valueOut.hasRoom() || !unitOut.hasRoom()) {
            return std::int32_t{COM_ERR_BUFFER};
        }
        keyOut.write("");
        valueOut.write("");
        unitOut.write("");
        const auto stored = StoredSession(*name);
        if (!stored || index < 1) {
            return std::int32_t{COM_NOT_FOUND};
        }
        const auto params = ReadParams(*stored);
        const auto position = static_cast<std::size_t>(index);
        if (position > params.size()) {
            return std::int32_t{COM_NOT_FOUND};
        }
        const StoredParam& param = params[position - 1];
        keyOut.write(param.key);
        valueOut.write(param.text.value);
        unitOut.write(param.text.unit);
        return std::int32_t{COM_OK};
    });
}

} // extern "C"
