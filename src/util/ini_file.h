#pragma once

#include "util/ini_document.h"

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>

namespace partcalc {

// Values read are cut to this many characters, as the host's profile
// functions do.
inline constexpr std::size_t kIniValueLimit = 127;

// The value of the key, or `defaultValue` when the file, section or key does
// not exist. An existing key with an empty value reads as empty.
std::string ReadIniString(std::string_view file, std::string_view section, std::string_view key,
                          std::string_view defaultValue);
// ReadIniString's rules applied to an already loaded file (null: no file), for
// callers that read many keys of one file at one moment.
std::string ReadIniValue(const IniDocument* document, std::string_view section,
                         std::string_view key, std::string_view defaultValue);
// Replaces or adds the key (and the section and file as needed). A directory
// that does not exist or a read-only file makes it fail quietly.
void WriteIniString(std::string_view file, std::string_view section, std::string_view key,
                    std::string_view value);
// Several keys of one file in one replacement of the file, in this order.
struct IniEntry {
    std::string_view section;
    std::string_view key;
    std::string_view value;
};
void WriteIniStrings(std::string_view file, std::initializer_list<IniEntry> entries);
// Makes the file's content durable; true when the file exists and was synced.
bool FlushIniFile(std::string_view file);

// The parsed file, shared from a cache that re-reads the file when it changed
// on disk. Null when the file does not exist or cannot be read.
std::shared_ptr<const IniDocument> LoadIniDocument(const std::filesystem::path& path);

// Read-modify-write of one file under the advisory lock of its directory: the
// file is read fresh, changed by `change`, and replaced atomically (a sibling
// is written, then renamed over it). False, with the file untouched, when the
// directory is missing, the file is read-only, or any step fails.
bool UpdateIniFile(const std::filesystem::path& path,
                   const std::function<void(IniDocument&)>& change);

} // namespace partcalc
