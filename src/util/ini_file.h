#pragma once

#include "util/ini_document.h"
#include "util/write_result.h"

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <system_error>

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
// that does not exist or a read-only file makes it fail, quietly but for the
// trace; callers that tell their user read the result.
WriteResult WriteIniString(std::string_view file, std::string_view section, std::string_view key,
                           std::string_view value);
// Several keys of one file in one replacement of the file, in this order.
struct IniEntry {
    std::string_view section;
    std::string_view key;
    std::string_view value;
};
WriteResult WriteIniStrings(std::string_view file, std::initializer_list<IniEntry> entries);
// Makes the file's content durable; true when the file exists and was synced.
bool FlushIniFile(std::string_view file);

// The parsed file, shared from a cache that re-reads the file when it changed
// on disk. Null when the file does not exist or cannot be read; then `error`
// (when given) says which: no_such_file_or_directory for a missing file.
// A link is followed unless the file's folder is one that others may write
// (regular_file.h), where it reads as a file that cannot be read.
std::shared_ptr<const IniDocument> LoadIniDocument(const std::filesystem::path& path,
                                                   std::error_code* error = nullptr);

// Read-modify-write of one file: under the lock of the file (not of its
// directory: file_lock.h holds the contract that the host, the protocol
// library and the module share) the file is read fresh, changed by `change`,
// and replaced atomically (a sibling is written, then renamed over it); the
// lock file is removed again. A link in a folder only its owner writes is
// followed and the file it names is replaced. On failure the file is
// untouched and the result says why: a missing directory, a write-protected
// file, another user's file in a shared folder, a lock held too long.
WriteResult UpdateIniFile(const std::filesystem::path& path,
                          const std::function<void(IniDocument&)>& change);

} // namespace partcalc
