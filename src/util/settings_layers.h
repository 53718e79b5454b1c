#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace partcalc {

// Where the module's settings come from on a Linux installation. The program
// folder holds the packaged defaults and is never written; the site's folder
// (/etc/partcalc) and then the user's ($XDG_CONFIG_HOME/partcalc) lie on top,
// so an administrator or a user changes a key without touching packaged files.

inline constexpr std::string_view kCalcIniName = "calc.ini";

// One ini file read as layers, lowest first: a key in a later file wins.
class LayeredIni {
public:
    // A single file alone: a private program folder, a test.
    LayeredIni(std::filesystem::path file); // NOLINT(google-explicit-constructor)
    explicit LayeredIni(std::vector<std::filesystem::path> files);

    // The key's value from the highest file that has it, under ReadIniString's
    // rules; `defaultValue` when none has it.
    std::string Read(std::string_view section, std::string_view key,
                     std::string_view defaultValue) const;

    const std::vector<std::filesystem::path>& Files() const { return files_; }

private:
    std::vector<std::filesystem::path> files_;
};

// calc.ini of the program folder, of the site and of the user.
LayeredIni CalcIniLayers(const std::filesystem::path& programDirectory);

// A settings file the site may replace as a whole (the sheet list): the
// site's copy when it has one, else the program folder's. Names are matched
// ignoring case in the program folder, as the module matches them there.
std::filesystem::path SiteOrProgramFile(const std::filesystem::path& programDirectory,
                                        std::string_view fileName);

} // namespace partcalc
