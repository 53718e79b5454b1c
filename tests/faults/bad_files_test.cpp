// The module's start-up on an installation of which one file is emptied, cut
// short, or filled with random bytes in part or whole: the start-up goes on to
// its window, without a crash or a hang, and writes nothing but what it always
// writes.
#include "faults/module_run.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <string>

namespace partcalc::faults {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::WriteFile;

struct InstalledFile {
    const char* name;
    fs::path (*path)(const ModuleInstallation&);
};

const InstalledFile kFiles[] = {
    {"SheetList", [](const ModuleInstallation& i) { return i.Program() / "partcalc.ini"; }},
    {"MessageFile", [](const ModuleInstallation& i) { return i.Program() / "partcalc.msg"; }},
    {"FontSettings", [](const ModuleInstallation& i) { return i.Program() / "calc.ini"; }},
    {"HostIni", [](const ModuleInstallation& i) { return i.Profile() / "Tessaron.INI"; }},
    {"SessionFile", [](const ModuleInstallation& i) { return i.SessionFile(); }},
    {"DataFile", [](const ModuleInstallation& i) { return i.Data() / "CBF" / "hexbolt.cbf"; }},
    {"ProofFile", [](const ModuleInstallation& i) { return i.Data() / "PROOF" / "hexbolt.pro"; }},
    {"Picture", [](const ModuleInstallation& i) { return i.Data() / "CBF" / "hexbolt.svg"; }},
    {"TabImage", [](const ModuleInstallation& i) { return i.Data() / "CBF" / "hexbolt.bmp"; }},
};

struct Damage {
    const char* name;
    std::string (*apply)(const std::string& content);
};

std::string RandomBytes(std::size_t size) {
    std::mt19937 random(static_cast<unsigned>(size));
    std::uniform_int_distribution<int> byte(0, 255);
    std::string bytes(size, '\0');
    for (char& c : bytes) {
        c = static_cast<char>(byte(random));
    }
    return bytes;
}

const Damage kDamages[] = {
    {"Emptied", [](const std::string&) { return std::string(); }},
    {"CutInTheMiddleOfALine",
     [](const std::string& c) {
         // Halfway into the line that holds two thirds of the file.
         const std::size_t at = c.size() * 2 / 3;
         const std::size_t start = c.rfind('\n', at) == std::string::npos ? 0 : c.rfind('\n', at);
         const std::size_t end =
             c.find('\n', at) == std::string::npos ? c.size() : c.find('\n', at);
         return c.substr(0, start + (end - start) / 2);
     }},
    {"GarbageInTheMiddle",
     [](const std::string& c) {
         // Sound at both ends, so that the readers get deep into it.
         const std::size_t third = c.size() / 3;
         return c.substr(0, third) + RandomBytes(third) + c.substr(2 * third);
     }},
    {"RandomBytes", [](const std::string& c) { return RandomBytes(c.size()); }},
};

void PrintTo(const InstalledFile& file, std::ostream* out) {
    *out << file.name;
}

void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.name;
}

using BadFile = std::tuple<InstalledFile, Damage>;

class BadFileTest : public ::testing::TestWithParam<BadFile> {};

TEST_P(BadFileTest, TheStartUpGoesOnToItsWindowAndWritesNothingElse) {
    const auto& [file, damage] = GetParam();
    ModuleInstallation installation(PARTCALC_START_UNTIL_SHOWN);
    ASSERT_TRUE(installation.PrepareSession({.serve = false})) << installation.HostLog();
    const fs::path path = file.path(installation);
    WriteFile(path, damage.apply(ReadFile(path)));

    const RunResult run = RunModule(installation, {{"QT_QPA_PLATFORM", "offscreen"}}, [] {});
    std::set<std::string> mayChange = UsualWrites();
    if (std::string(file.name) == "HostIni") {
        // Without the host's temp directory the system's is the temp path.
        mayChange.insert("systemp/DEMO.tmp");
        mayChange.insert("systemp/.DEMO.tmp.lock");
    }
    ExpectCleanEnd(run, mayChange);
}

std::string CaseName(const ::testing::TestParamInfo<BadFile>& info) {
    return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
}

INSTANTIATE_TEST_SUITE_P(Faults, BadFileTest,
                         ::testing::Combine(::testing::ValuesIn(kFiles),
                                            ::testing::ValuesIn(kDamages)),
                         CaseName);

} // namespace
} // namespace partcalc::faults
