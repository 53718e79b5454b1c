// The host writes its keys of a session file through the ini layer while a
// module stores into the same file through the protocol library and writes
// its own keys after each close: nobody's key gets lost.
#include "faults/child_process.h"
#include "faults/store_values.h"
#include "support/temp_dir.h"
#include "util/ini_document.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace partcalc::faults {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::SessionDirectories;
using testing::TempDir;
using testing::WriteFile;

constexpr int kHostKeys = 400;
constexpr int kModuleStores = 150;

class ConcurrentWritersTest : public ::testing::Test, protected SessionDirectories {
protected:
    TempDir work;

    ChildEnd Run(ChildProcess& child, const std::string& name) const {
        const ChildEnd end = child.Wait(std::chrono::minutes(2));
        EXPECT_TRUE(end.exited && end.exitCode == 0)
            << name << ": " << end.Describe() << "\n"
            << ReadFile(work.path() / (name + ".out")) << ReadFile(work.path() / (name + ".err"));
        return end;
    }
};

TEST_F(ConcurrentWritersTest, NeitherTheHostsKeysNorTheModulesStoresAreLost) {
    for (int race = 1; race <= 3; ++race) {
        SCOPED_TRACE("race " + std::to_string(race));
        const std::string name = "RACE" + std::to_string(race);
        const fs::path file = temp.path() / (name + ".tmp");
        WriteFile(file, kHostText);

        ChildProcess host(
            {PARTCALC_STORE_LOOP, "host-keys", file.string(), std::to_string(kHostKeys)}, {},
            work.path() / "host.out", work.path() / "host.err");
        ChildProcess module(
            {PARTCALC_STORE_LOOP, "module-stores", name, std::to_string(kModuleStores)}, {},
            work.path() / "module.out", work.path() / "module.err");
        Run(host, "host");
        Run(module, "module");

        const std::string text = ReadFile(file);
        const IniDocument document = IniDocument::Parse(text);
        EXPECT_EQ(document.Get("Acad", "Id"), "000000");
        EXPECT_EQ(document.Get("Acad", "ReCalc"), "1");
        EXPECT_EQ(document.Get("Main", "View"), "Top");
        int lostHostKeys = 0;
        for (int i = 1; i <= kHostKeys; ++i) {
            lostHostKeys += document.Get("Host", HostKey(i)) == std::to_string(i) ? 0 : 1;
        }
        EXPECT_EQ(lostHostKeys, 0) << text;
        // The module's parameters in the order first stored, as the library
        // documents its session-file layout for host authors.
        const auto params = document.Entries("DataParams");
        ASSERT_EQ(params.size(), static_cast<std::size_t>(kModuleStores)) << text;
        for (int round = 1; round <= kModuleStores; ++round) {
            const auto& [key, value] = params[static_cast<std::size_t>(round - 1)];
            EXPECT_EQ(key, ModuleKey(round));
            EXPECT_EQ(value, std::to_string(round) + "|mm");
        }
        EXPECT_EQ(document.Get("Protocol", "ReturnCode"), std::to_string(kModuleStores));
        EXPECT_EQ(document.Get("View", "Main"), std::to_string(kModuleStores));
        if (HasFailure()) {
            return;
        }
    }
}

} // namespace
} // namespace partcalc::faults
