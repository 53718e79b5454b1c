// The catalogue cache gives the catalogue a load without it gives: cold,
// warm, after any file it was built from changed, and when its file is damaged
// or belongs to another catalogue.
#include "catalog/byte_stream.h"
#include "catalog/catalog_loading.h"
#include "catalog/catalogue_cache.h"
#include "generated_catalogue.h"
#include "session/messages.h"
#include "support/host_ini.h"
#include "support/temp_dir.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>

namespace partcalc {
namespace {

namespace fs = std::filesystem;
using testing::ScopedEnv;
using testing::TempDir;

// Every field of the catalogue, spelled out here so that a field the cache
// drops shows as a difference.
std::string Dump(const KDDBSheets& sheets) {
    std::string text;
    const auto line = [&text](const std::string& field) { text += field + "|"; };
    for (const Sheet& sheet : sheets.Sheets) {
        text += "\nsheet ";
        for (const auto* field : {&sheet.Key, &sheet.Caption, &sheet.Picture}) {
            line(*field);
        }
        for (const Parameter& p : sheet.Parameters) {
            text += "\n param " + std::to_string(p.index) + " " + std::to_string(p.iVarNo) + " ";
            for (const auto* field : {&p.Key, &p.Symbol, &p.Descript, &p.Name, &p.Unit, &p.Format,
                                      &p.VType, &p.Arange, &p.Default, &p.LastSetValue}) {
                line(*field);
            }
            // Both views of the list: the compact one the form reads, the
            // strings the checker and the calculator read.
            for (std::size_t k = 0; k < p.VList.Count(); ++k) {
                line(std::string(p.VList.Item(k)));
            }
            for (const std::string& item : p.VList) {
                line(item);
            }
            text += sheet.Parameters.Find(p.Key) == &p ? "found" : "NOT FOUND";
        }
        text += sheet.TempParameters ? "\n computed" : "\n none computed";
        if (sheet.TempParameters) {
            for (const TempParameter& t : *sheet.TempParameters) {
                text += "\n temp " + std::to_string(t.index) + " " + std::to_string(t.iVarNo) +
                        " " + t.Key + "|" + t.Unit;
                text += sheet.TempParameters->Find(t.Key) == &t ? "found" : "NOT FOUND";
            }
        }
        for (const Proof& proof : sheet.Proofs) {
            text +=
                "\n proof " + std::to_string(proof.index) + " " + proof.Test + "|" + proof.Message;
        }
        for (const Extender& extender : sheet.Extenders) {
            text += "\n extender " + std::to_string(extender.index) + " " + extender.Caption + "|" +
                    extender.sSet;
        }
    }
    return text;
}

// An installation the tests may change: the sample's data files or a
// generated catalogue, copied so that they are older than the cache's margin
// for a file's clock.
struct Catalogue {
    TempDir dir;
    fs::path profile = dir.path() / "profile";
    fs::path data = dir.path() / "data";
    fs::path sheetList = dir.path() / "partcalc.ini";
    MessageTable messages;

    Catalogue(const fs::path& sourceData, const fs::path& sourceList, const fs::path& messageFile) {
        fs::create_directories(profile);
        fs::copy(sourceData, data, fs::copy_options::recursive);
        fs::copy_file(sourceList, sheetList);
        testing::WriteHostIni(profile, data);
        LoadMessages(messages, messageFile);
    }
};

constexpr int kGeneratedSheets = 6;

class CatalogueCacheTest : public ::testing::TestWithParam<const char*> {
protected:
    static void SetUpTestSuite() {
        const fs::path source(PARTCALC_SOURCE_DIR);
        // Sheets enough for every kind of record the cache holds: lists of 50
        // items (texts longer than a one-byte length), computed values, proofs,
        // extenders and [Arange]; numbers of more than one byte are tried on
        // their own (ByteStream below), so a few sheets do.
        const bench::Catalogue generated(kGeneratedSheets);
        sample_ = std::make_unique<Catalogue>(source / "sample" / "data",
                                              source / "sample" / "program" / "partcalc.ini",
                                              source / "sample" / "program" / "partcalc.msg");
        generated_ =
            std::make_unique<Catalogue>(generated.root / "data", generated.root / "partcalc.ini",
                                        source / "sample" / "program" / "partcalc.msg");
        bench::LetFilesAge();
    }
    static void TearDownTestSuite() {
        sample_.reset();
        generated_.reset();
    }

    Catalogue& Installed() { return std::string(GetParam()) == "sample" ? *sample_ : *generated_; }

    // The catalogue as loaded now, or the reason it did not load; `library`
    // is the data library to load with (a missing one answers nothing).
    std::string Load(const std::optional<fs::path>& folder, const std::string& standard = "ISO",
                     const fs::path& library = PARTCALC_DATA_LIBRARY) {
        Catalogue& catalogue = Installed();
        const ScopedEnv home("TESSARON_HOME", catalogue.profile.string());
        std::int16_t status = 0;
        std::int16_t handle = 0;
        DataLibrary data{SharedLibrary(library), status};
        data.Lib_Cbf_InitData(handle);
        NoCursor cursor;
        KDDBSheets sheets;
        CatalogFiles files;
        const CatalogContext context{
            data, handle, standard, "en", catalogue.messages, cursor, catalogue.sheetList};
        std::string result;
        try {
            result = LoadSheets(sheets, files, context, folder) ? Dump(sheets) : "no sheet list";
        } catch (const std::exception& error) {
            result = std::string("error: ") + error.what();
        }
        data.Lib_Cbf_CloseData(handle);
        return result;
    }

    std::string LoadWithoutLibrary(const fs::path& folder) {
        return Load(folder, "ISO", cacheDir.path() / "no-such-library.so");
    }

    // The one cache file there is.
    fs::path CacheFile() const {
        fs::path found;
        for (const auto& entry : fs::directory_iterator(cache)) {
            found = entry.path();
        }
        return found;
    }

    TempDir cacheDir;
    fs::path cache = cacheDir.path() / "partcalc";

private:
    static inline std::unique_ptr<Catalogue> sample_;
    static inline std::unique_ptr<Catalogue> generated_;
};

TEST_P(CatalogueCacheTest, ColdAndWarmLoadsGiveTheCatalogueOfALoadWithoutCache) {
    const std::string uncached = Load(std::nullopt);
    ASSERT_NE(uncached.find("sheet"), std::string::npos) << uncached;
    EXPECT_EQ(Load(cache), uncached);
    ASSERT_FALSE(CacheFile().empty()) << "the cold load kept nothing";
    EXPECT_EQ(Load(cache), uncached);
    // Only the cache can answer without the data library.
    EXPECT_EQ(LoadWithoutLibrary(cache), uncached);
    // Another standard is another catalogue, loaded from its files.
    EXPECT_NE(LoadWithoutLibrary(cache).find("sheet"), std::string::npos);
    EXPECT_EQ(Load(cache, "DIN"), Load(std::nullopt, "DIN"));
}

TEST_P(CatalogueCacheTest, ADamagedOrForeignCacheIsRebuiltAndChangesNothing) {
    const std::string uncached = Load(std::nullopt);
    ASSERT_EQ(Load(cache), uncached);
    const fs::path file = CacheFile();
    const std::string whole = testing::ReadFile(file);
    // A whole cache of another catalogue (another standard), under this one's
    // name.
    Load(cache, "DIN");
    std::string foreign;
    for (const auto& entry : fs::directory_iterator(cache)) {
        if (entry.path() != file) {
            foreign = testing::ReadFile(entry.path());
        }
    }
    ASSERT_FALSE(foreign.empty());
    const struct {
        const char* damage;
        std::string content;
    } cases[] = {
        {"empty", ""},
        {"cut in the middle", whole.substr(0, whole.size() / 2)},
        {"one byte short", whole.substr(0, whole.size() - 1)},
        {"a byte changed",
         [&] {
             std::string changed = whole;
             changed[changed.size() * 2 / 3] ^= 0x20;
             return changed;
         }()},
        {"a byte more", whole + "x"},
        {"another format", "partcalc catalogue\n" + std::string(1, '\x63') + whole.substr(20)},
        {"not a cache", "[SHEETS]\n1=bolt.cbf\n"},
        {"another catalogue's", foreign},
    };
    for (const auto& c : cases) {
        testing::WriteFile(file, c.content);
        EXPECT_EQ(Load(cache), uncached) << c.damage;
        EXPECT_EQ(LoadWithoutLibrary(cache), uncached) << c.damage << ": not rebuilt";
    }
}

// Each change to what the catalogue is built from, made after the cache was
// filled: the next load gives what a load without the cache gives. The files
// are then younger than the cache's margin, so the cache is not rewritten and
// every later case still finds the first one's cache.
TEST_P(CatalogueCacheTest, AnyChangeToWhatTheCatalogueIsBuiltFromIsSeen) {
    Catalogue& installed = Installed();
    ASSERT_EQ(Load(cache), Load(std::nullopt));
    const fs::path cbf = installed.data / "CBF";
    const fs::path proof = installed.data / "PROOF";
    // The directory holds pictures and tab images too, in no given order.
    const fs::path firstData = [&] {
        for (const auto& entry : fs::directory_iterator(cbf)) {
            if (entry.path().extension() == ".cbf") {
                return entry.path();
            }
        }
        return fs::path();
    }();
    ASSERT_FALSE(firstData.empty()) << cbf << " holds no data file";
    const auto append = [](const fs::path& file, const std::string& text) {
        testing::WriteFile(file, testing::ReadFile(file) + text);
    };
    const auto replaceFirst = [](const fs::path& file, const std::string& from,
                                 const std::string& to) {
        std::string text = testing::ReadFile(file);
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << file << " holds no " << from;
        text.replace(at, from.size(), to);
        testing::WriteFile(file, text);
    };
    const struct {
        const char* change;
        std::function<void()> make;
    } cases[] = {
        {"a data file's caption, same size",
         [&] { replaceFirst(firstData, "caption", "CAPTION"); }},
        {"a data file grows", [&] { append(firstData, "\n"); }},
        {"a proof file gains a proof",
         [&] {
             for (const auto& entry : fs::directory_iterator(proof)) {
                 replaceFirst(entry.path(), "[PROOF]\n", "[PROOF]\n1=#proof#2 $x 0\n");
             }
         }},
        {"a proof file is removed", [&] { fs::remove(fs::directory_iterator(proof)->path()); }},
        {"a message text", [&] { installed.messages.Store(kYesMessage, "Aye"); }},
        {"the sheet list loses its last entry",
         [&] {
             std::string list = testing::ReadFile(installed.sheetList);
             list.erase(list.rfind('\n', list.size() - 2) + 1);
             testing::WriteFile(installed.sheetList, list);
         }},
        {"a data file replaced by another of its name in other letters",
         [&] {
             const fs::path upper = firstData.parent_path() / ("X" + firstData.filename().string());
             fs::rename(firstData, upper);
             testing::WriteFile(firstData, "[part]\ncaption = Stand-in\n");
         }},
    };
    for (const auto& c : cases) {
        c.make();
        EXPECT_EQ(Load(cache), Load(std::nullopt)) << c.change;
    }
}

INSTANTIATE_TEST_SUITE_P(Catalogues, CatalogueCacheTest, ::testing::Values("sample", "generated"));

// Numbers on each side of a byte's seven bits, texts and raw bytes read back
// as written; a record cut anywhere fails the reader and reads nothing past
// its end.
TEST(ByteStream, ReadsBackWhatWasWrittenAndFailsOnACutRecord) {
    const std::uint64_t numbers[] = {
        0, 1, 127, 128, 16383, 16384, (1ULL << 32) - 1, 1ULL << 32, ~0ULL >> 1, ~0ULL};
    const std::string texts[] = {"", "x", std::string(127, 'a'), std::string(128, 'b'),
                                 std::string(20000, 'c')};
    ByteWriter out;
    for (const std::uint64_t n : numbers) {
        out.Number(n);
    }
    for (const std::string& text : texts) {
        out.Text(text);
    }
    out.Raw("raw");
    const std::string whole(out.Bytes());
    ByteReader in(whole);
    for (const std::uint64_t n : numbers) {
        EXPECT_EQ(in.Number(), n);
    }
    for (const std::string& text : texts) {
        EXPECT_EQ(in.View(), text) << text.size();
    }
    EXPECT_EQ(in.Raw(3), "raw");
    EXPECT_TRUE(in.AtEnd());

    for (std::size_t cut = 0; cut < whole.size(); cut += 997) {
        ByteReader part(std::string_view(whole).substr(0, cut));
        for (const std::uint64_t n : numbers) {
            (void)part.Number();
            (void)n;
        }
        for (std::size_t t = 0; t < std::size(texts); ++t) {
            (void)part.View();
        }
        (void)part.Raw(3);
        EXPECT_TRUE(part.Failed()) << "cut at " << cut;
        EXPECT_FALSE(part.Raw(0)) << "a failed reader reads on";
    }
}

} // namespace
} // namespace partcalc
