#pragma once

#include "catalog/sheet_model.h"
#include "session/message_table.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace partcalc {

// What a loaded catalogue depends on besides the content of its files: the
// sheet list's place and entries, the data directory, the standard and the
// language.
struct CatalogueKey {
    std::string sheetList;
    std::vector<std::string> entries;
    std::string dataDirectory;
    std::string standard;
    std::string language;

    bool operator==(const CatalogueKey&) const = default;
};

// A file or folder as a load found it. A folder's stamp changes when a name in
// it is added, removed or renamed, so a file found ignoring letter case is
// still the file found.
struct FileStamp {
    std::string path;
    std::uint64_t type = 0; // 0: nothing there; else the stat mode's file type
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t size = 0;
    std::uint64_t modified = 0; // nanoseconds
    std::uint64_t changed = 0;  // nanoseconds; no one can set it back

    bool operator==(const FileStamp&) const = default;
};

enum class FollowLink { Yes, No };
FileStamp StampOf(const std::string& path, FollowLink follow);

// Whether a file changed so recently that a change in the same tick of its
// clock would leave the stamp as it is.
bool StampTooRecent(const FileStamp& stamp);

// A message text the loaded catalogue holds, by its number.
struct UsedMessage {
    std::int16_t number = 0;
    std::string text;

    bool operator==(const UsedMessage&) const = default;
};

// Everything a cached catalogue is valid for.
struct CatalogueSources {
    CatalogueKey key;
    std::vector<FileStamp> stamps;
    std::vector<UsedMessage> messages;
};

struct CachedCatalogue {
    CatalogueSources sources;
    std::vector<Sheet> sheets;
};

// The cache file of a key in `directory`: one per sheet list, standard and
// language.
std::filesystem::path CatalogueCacheFile(const std::filesystem::path& directory,
                                         const CatalogueKey& key);

// The file's content: format version, checksum and the catalogue.
std::string EncodeCatalogue(const CatalogueSources& sources, const Collection<Sheet>& sheets);
// None when the bytes are not a whole, undamaged catalogue of this format.
std::optional<CachedCatalogue> DecodeCatalogue(std::string_view bytes);

// The cached sheets when the file holds a catalogue for `key` whose stamps
// and message texts are those of now; none otherwise.
std::optional<std::vector<Sheet>> ReadCatalogueCache(const std::filesystem::path& file,
                                                     const CatalogueKey& key,
                                                     const MessageTable& messages);

// Replaces the cache file atomically (a new file renamed over it) in the
// private folder `directory`, made when missing. False when it cannot.
bool WriteCatalogueCache(const std::filesystem::path& directory, const CatalogueSources& sources,
                         const Collection<Sheet>& sheets);

} // namespace partcalc
