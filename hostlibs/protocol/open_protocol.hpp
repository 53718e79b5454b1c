// One opened protocol: its session file and what was put since the open. Gets
// see the file as it is now with the puts laid over it; the close merges the
// puts into the file and leaves everything else in it as it is.
#pragma once

#include "protocol_text.hpp"
#include "put_entries.hpp"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace vokcomm {

class OpenProtocol {
public:
    explicit OpenProtocol(std::filesystem::path file) : file_(std::move(file)) {}

    const std::filesystem::path& file() const { return file_; }

    void putGlobal(std::string_view key, std::string_view value);
    void putParam(std::string_view key, std::string_view value, std::string_view unit);
    void putDataFile(std::string_view name) { dataFile_ = std::string(name); }
    void putReturnCode(std::int32_t code) { returnCode_ = code; }

    std::optional<std::string> global(std::string_view key) const;
    std::optional<ParamText> param(std::string_view key) const;
    std::optional<std::string> dataFile() const;

    // Writes the puts into the session file under its lock, re-reading it
    // first so that what others wrote since the open stays. False, with the
    // file as it was, when it cannot be written. Without puts nothing is
    // written at all.
    bool merge() const;

private:
    bool hasPuts() const;

    std::filesystem::path file_;
    PutEntries<std::string> globals_;
    PutEntries<ParamText> params_;
    std::optional<std::string> dataFile_;
    std::optional<std::int32_t> returnCode_;
};

} // namespace vokcomm
