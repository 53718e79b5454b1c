// The library's state: the open handles and the cache of compiled data files.
// One object holds both; the C functions reach it through library().
#pragma once

#include "compiled_file.hpp"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vokcbf {

struct Handle {
    std::shared_ptr<CompiledFile> file; // null: none set, or the last one was refused
    std::string fileError;              // why, when `file` is null
    std::string standard;
    std::string language;
    int16_t partIndex = 1;
    std::vector<std::optional<std::string>> setValues; // per variable number - 1
    std::vector<Value> values;                         // valid unless `dirty`
    bool dirty = true;
    std::string lastError;

    // A new file (or none): every key unset, none read yet.
    void resetKeys(std::size_t count);
    // Sets a key's text; only the keys set since the last evaluation are read
    // again, so a caller that changes one key of many pays for that one.
    void setKey(std::size_t index, std::string text);
    // Recomputes the values once after the key values or the standard changed.
    const std::vector<Value>& currentValues();

private:
    std::vector<Value> keyValues_; // per variable number - 1, for the keys
    std::vector<bool> keyChanged_; // per variable number - 1: read again
};

class Library {
public:
    std::optional<int16_t> openHandle();
    bool closeHandle(int16_t id);
    Handle* find(int16_t id);

    // The compiled file for a path (letter case of the file name ignored when
    // no file of the exact name exists), or why it cannot be used. The file is
    // read on every call and compiled again only when its content changed.
    std::variant<std::shared_ptr<CompiledFile>, std::string> load(const std::string& path);

private:
    // What a file was compiled from is known by its size and a 128-bit
    // digest of its text, not the text: a catalogue's files would otherwise
    // stay in memory twice, once as text and once compiled.
    struct Digest {
        std::size_t size = 0;
        std::uint64_t first = 0;
        std::uint64_t second = 0;
        bool operator==(const Digest&) const = default;
    };
    static Digest digestOf(std::string_view content);
    struct Cached {
        std::optional<Digest> content;
        std::shared_ptr<CompiledFile> file;
        std::string error;
    };
    std::map<int16_t, Handle> handles_;
    int16_t lastId_ = 0;
    std::map<std::string, Cached> cache_;
};

Library& library();

} // namespace vokcbf
