// partcalc-calc against the real module: the host prepares a protocol, the
// module is started on it and confirmed with the keyboard; the calculator,
// storing into a copy of the protocol as the host prepared it, must write the
// same bytes, and its report must show each computed value as confirm handed
// it to the host, in the same order.
#include "faults/module_run.h"
#include "support/temp_dir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace partcalc::faults {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;

struct ModuleCase {
    const char* name;
    HostOptions host;
};

void PrintTo(const ModuleCase& c, std::ostream* out) {
    *out << c.name;
}

class CalcModuleTest : public ::testing::TestWithParam<ModuleCase> {};

TEST_P(CalcModuleTest, StoreAndReportEqualTheModulesConfirm) {
    ModuleInstallation installation;
    ASSERT_TRUE(installation.PrepareSession(GetParam().host)) << installation.HostLog();
    const fs::path copy = installation.Temp() / "CALC.tmp";
    fs::copy_file(installation.SessionFile(), copy);

    const RunResult run = RunModule(installation, {}, Confirm);
    ExpectCleanEnd(run, UsualWrites());
    ASSERT_EQ(run.session.Get("Protocol", "ReturnCode"), "1") << run.sessionAfter;

    const fs::path out = installation.Root() / "calc.out";
    const fs::path err = installation.Root() / "calc.err";
    const ChildEnd end =
        RunToEnd({PARTCALC_CALC, "--program", installation.Program().string(), "--profile",
                  installation.Profile().string(), "--json", "--store", "--protocol", "CALC"},
                 {}, out, err, std::chrono::seconds(60));
    const std::string json = ReadFile(out);
    ASSERT_TRUE(end.exited && end.exitCode == 0) << end.Describe() << "\n" << ReadFile(err);
    EXPECT_EQ(SanitizerReport(ReadFile(err)), "");
    EXPECT_EQ(ReadFile(copy), run.sessionAfter);

    // Every computed value of the report, with its unit, as the protocol
    // holds it after the module's confirm, in the protocol's order.
    const std::size_t valuesAt = json.find("\"values\":[");
    const std::size_t proofsAt = json.find("\"proofs\":[");
    ASSERT_TRUE(valuesAt != std::string::npos && proofsAt != std::string::npos) << json;
    const std::string values = json.substr(valuesAt, proofsAt - valuesAt);
    std::size_t reported = 0;
    for (std::size_t at = values.find("{\"key\":"); at != std::string::npos;
         at = values.find("{\"key\":", at + 1)) {
        ++reported;
    }
    std::size_t matched = 0;
    std::size_t last = 0;
    for (const auto& [key, stored] : run.session.Entries("DataParams")) {
        const std::size_t at = values.find("{\"key\":\"" + key + "\"");
        if (at == std::string::npos) {
            continue;
        }
        const std::size_t bar = stored.rfind('|');
        const std::string expected = "{\"key\":\"" + key + "\",\"value\":\"" +
                                     stored.substr(0, bar) + "\",\"unit\":\"" +
                                     stored.substr(bar + 1) + "\"";
        EXPECT_EQ(values.compare(at, expected.size(), expected), 0)
            << expected << "\n"
            << values.substr(at, expected.size());
        EXPECT_GT(at, last) << key << " out of order";
        last = at;
        ++matched;
    }
    EXPECT_GT(reported, 0U);
    EXPECT_EQ(matched, reported) << json;
}

INSTANTIATE_TEST_SUITE_P(
    Sample, CalcModuleTest,
    ::testing::Values(
        ModuleCase{"bolt", {"DEMO", {"d=12", "l=45"}, "hexbolt", true}},
        ModuleCase{"pin", {"DEMO", {"d=8", "l=40", "hard=1", "tol=h8", "s=45.5"}, "pin", true}}),
    [](const auto& test) { return std::string(test.param.name); });

} // namespace
} // namespace partcalc::faults
