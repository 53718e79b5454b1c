// The calculator's reports and the protocols it stores, byte for byte, with
// the catalogue loaded without its cache, from an empty cache (which writes
// it), from the filled cache, from a damaged one and after a data file
// changed. The list items are read as the calculator reads them: a pick from
// a list is stored, an entry that is none of its items is refused with the
// list spelled out.
#include "calc/calculator.h"
#include "calc/sample_protocols.h"
#include "generated_catalogue.h"

#include <gtest/gtest.h>

namespace partcalc::calc {
namespace {

namespace fs = std::filesystem;
using testing::HostProtocol;
using testing::ReadFile;
using testing::SampleProtocols;
using testing::ScopedEnv;
using testing::WriteFile;

std::string Render(const SheetReport& r) {
    std::string text = r.sheet + "|" + r.caption + "|" + r.standard + "|" + r.language + "|" +
                       std::to_string(static_cast<int>(r.status)) + "|" +
                       (r.error ? *r.error : "-") + "|" + (r.stored ? "stored" : "not stored");
    for (const ReportedEntry& e : r.entries) {
        text += "\n entry " + e.key + "=" + e.text + " " + e.unit;
    }
    for (const ReportedValue& v : r.values) {
        text += "\n value " + v.key + "=" + v.value + " " + v.unit + " " + v.description + " " +
                (v.unreadable ? *v.unreadable : "");
    }
    for (const ReportedProof& p : r.proofs) {
        text += "\n proof " + std::to_string(p.index) + " " + p.test + " " +
                std::to_string(static_cast<int>(p.verdict)) + " " + p.text;
    }
    return text + "\n";
}

// A copy of a catalogue's data the test may change, with protocols prepared
// in a temp folder of its own and the calculator run on them.
struct Installation {
    SampleProtocols protocols;
    fs::path data = protocols.Root() / "data";
    fs::path sheetList = protocols.Root() / "partcalc.ini";
    // Per sheet: the host's entries of its protocols.
    std::vector<std::pair<std::string, std::vector<HostProtocol>>> cases;

    Installation(const fs::path& sourceData, const fs::path& sourceList) {
        fs::copy(sourceData, data, fs::copy_options::recursive);
        fs::copy_file(sourceList, sheetList);
        WriteFile(protocols.Profile() / "Tessaron.INI", "[DataBases]\nVokData=" + data.string() +
                                                            "\nTemp=" + protocols.Temp().string() +
                                                            "\n");
        bench::LetFilesAge(); // the cache keeps no catalogue of files just written
    }

    // Every case's report and stored protocol, and each sheet's report
    // without a protocol; `round` keeps the protocols of each call apart.
    std::string Results(const std::string& round) {
        CalcInstallation installation;
        installation.programDirectory = protocols.Program();
        installation.sheetList = sheetList;
        installation.protocolLibrary = PARTCALC_PROTOCOL_LIBRARY;
        installation.dataLibrary = PARTCALC_DATA_LIBRARY;
        Calculator calculator(installation);
        std::string text;
        int n = 0;
        for (const auto& [sheet, hosts] : cases) {
            text += Render(calculator.CalculateSheet(sheet, {}, "ISO", "en"));
            for (const HostProtocol& host : hosts) {
                // The same entries given on the command line are judged
                // against the lists the calculator holds.
                std::vector<GivenEntry> given;
                for (const auto& [key, value] : host.values) {
                    given.push_back({key, value});
                }
                text += Render(calculator.CalculateSheet(sheet, given, "ISO", "en"));
                const std::string name = round + std::to_string(++n);
                protocols.Prepare(name, host);
                text += Render(calculator.CalculateProtocol(name, true));
                text += ReadFile(protocols.SessionFile(name));
            }
        }
        return text;
    }
};

// The cache folder of a round; a file where the folder would be leaves the
// calculator without a cache.
struct CacheHome {
    testing::TempDir dir;
    fs::path home = dir.path() / "cache";
    std::optional<ScopedEnv> env;

    void Use() { env.emplace("XDG_CACHE_HOME", home.string()); }
    void None() {
        WriteFile(dir.path() / "not-a-folder", "");
        env.emplace("XDG_CACHE_HOME", (dir.path() / "not-a-folder").string());
    }
    fs::path File() const {
        fs::path found;
        for (const auto& entry : fs::directory_iterator(home / "partcalc")) {
            found = entry.path();
        }
        return found;
    }
};

void ExpectSameResultsInEveryRound(Installation& installed, const fs::path& changedDataFile) {
    CacheHome cache;
    cache.None();
    const std::string uncached = installed.Results("U");
    ASSERT_NE(uncached.find("stored"), std::string::npos) << uncached;
    cache.Use();
    EXPECT_EQ(installed.Results("C"), uncached) << "cache cold";
    ASSERT_FALSE(cache.File().empty()) << "the cold load kept no cache";
    EXPECT_EQ(installed.Results("W"), uncached) << "cache warm";

    std::string damaged = ReadFile(cache.File());
    damaged[damaged.size() / 2] ^= 0x01;
    WriteFile(cache.File(), damaged);
    EXPECT_EQ(installed.Results("D"), uncached) << "cache damaged";

    // A data file that changed after the cache was filled.
    std::string text = ReadFile(changedDataFile);
    text += "\n[calc extra]\nunit = mm\nformula = 2 * 21\n";
    WriteFile(changedDataFile, text);
    cache.None();
    const std::string changed = installed.Results("V");
    ASSERT_NE(changed, uncached) << "the change changed nothing";
    cache.Use();
    EXPECT_EQ(installed.Results("S"), changed) << "cache stale";
}

TEST(CacheResultsTest, TheSampleGivesTheSameProtocolsAndResultsWithAndWithoutTheCache) {
    Installation installed(testing::kSample / "data",
                           testing::kSample / "program" / "partcalc.ini");
    installed.cases = {
        {"hexbolt", {{"hexbolt", {{"d", "12"}, {"l", "45"}}}, {"hexbolt", {{"d", "13"}}}}},
        {"pin",
         {{"pin", {{"d", "8"}, {"l", "40"}, {"hard", "1"}, {"tol", "h8"}, {"s", "45,5"}}},
          {"pin", {{"tol", "q9"}}}}},
        {"flange", {{"flange", {}}}},
    };
    ExpectSameResultsInEveryRound(installed, installed.data / "CBF" / "hexbolt.cbf");
}

TEST(CacheResultsTest, AGeneratedCatalogueGivesTheSameProtocolsAndResults) {
    const bench::Catalogue generated(4);
    Installation installed(generated.root / "data", generated.root / "partcalc.ini");
    for (int s = 1; s <= 4; ++s) {
        const std::string sheet = "part" + std::to_string(s);
        // p2's items are 2, 4, ... 100: 100 is the last, 7 none of them.
        installed.cases.push_back(
            {sheet, {{sheet, {{"p1", "3"}, {"p2", "100"}, {"p4", "8"}}}, {sheet, {{"p4", "7"}}}}});
    }
    ExpectSameResultsInEveryRound(installed, installed.data / "CBF" / "part3.cbf");
}

} // namespace
} // namespace partcalc::calc
