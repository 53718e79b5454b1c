// A generated catalogue for the benchmarks that load or check one: 40
// parameters a sheet, half of them with 50-item strict lists, one computed
// value, and a 60-line proof file.
#pragma once

#include <filesystem>
#include <string>

namespace partcalc::bench {

inline constexpr int kParameters = 40;
inline constexpr int kListItems = 50;

std::string GeneratedDataFile(int sheet);
std::string GeneratedProofFile();
// One sheet with a key, a three-item strict list and `variables` computed
// variables, each computed from the one before it.
std::string ChainDataFile(int variables);

// A new directory under the system's temp directory, named after `stem`.
std::filesystem::path NewDirectory(const std::string& stem);

// A temporary installation: profile (Tessaron.INI in the root), sheet list,
// data and proof files; removed with the object.
struct Catalogue {
    std::filesystem::path root;

    explicit Catalogue(int sheets);
    // One sheet, part1, with these files.
    Catalogue(const std::string& dataFile, const std::string& proofFile);
    Catalogue(const Catalogue&) = delete;
    Catalogue& operator=(const Catalogue&) = delete;
    ~Catalogue();
};

// The ini layer does not trust a file changed in the last 50 ms, nor the
// catalogue cache one changed in the last 2 s; an installed catalogue is older
// than that.
void LetFilesAge();

} // namespace partcalc::bench
