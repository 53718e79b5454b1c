#include "util/settings_layers.h"

#include "util/file_paths.h"
#include "util/ini_file.h"
#include "util/user_directories.h"

#include <system_error>
#include <utility>

namespace partcalc {

namespace fs = std::filesystem;

LayeredIni::LayeredIni(fs::path file) : files_{std::move(file)} {}

LayeredIni::LayeredIni(std::vector<fs::path> files) : files_(std::move(files)) {}

std::string LayeredIni::Read(std::string_view section, std::string_view key,
                             std::string_view defaultValue) const {
    // The highest layer first. (No views::reverse: clang 14 cannot take
    // libstdc++ 12's ranges.)
    for (auto file = files_.rbegin(); file != files_.rend(); ++file) {
        const auto document = LoadIniDocument(ResolveCaseInsensitive(*file));
        if (document && document->Get(section, key)) {
            return ReadIniValue(document.get(), section, key, defaultValue);
        }
    }
    return std::string(defaultValue);
}

LayeredIni CalcIniLayers(const fs::path& programDirectory) {
    return LayeredIni(std::vector<fs::path>{programDirectory / kCalcIniName,
                                            SiteConfigDirectory() / kCalcIniName,
                                            UserConfigDirectory() / kCalcIniName});
}

fs::path SiteOrProgramFile(const fs::path& programDirectory, std::string_view fileName) {
    const fs::path site = SiteConfigDirectory() / fileName;
    std::error_code error;
    if (fs::is_regular_file(site, error)) {
        return site;
    }
    return ResolveCaseInsensitive(programDirectory / fileName);
}

} // namespace partcalc
