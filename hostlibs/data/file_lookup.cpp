#include "file_lookup.hpp"

#include "text_rules.hpp"

#include <filesystem>
#include <system_error>

namespace vokcbf {

std::optional<std::string> findFileIgnoringCase(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path wanted(path);
    if (fs::is_regular_file(wanted, ec)) {
        return path;
    }
    const auto name = wanted.filename().string();
    if (name.empty()) {
        return std::nullopt;
    }
    const auto dir = wanted.has_parent_path() ? wanted.parent_path() : fs::path(".");
    fs::directory_iterator it(dir, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        if (equalsIgnoringCase(it->path().filename().string(), name) &&
            fs::is_regular_file(it->path(), ec)) {
            return (wanted.has_parent_path() ? it->path() : it->path().filename()).string();
        }
    }
    return std::nullopt;
}

} // namespace vokcbf
