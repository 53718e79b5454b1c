#pragma once
// A generated installation for the loading and start-up benchmarks: a profile,
// a sheet list and per sheet a data file of 40 parameters (half of them with
// 50-item lists, one computed value) and a 60-line proof file. Its pictures and
// tab images do not exist.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <stdlib.h>
#include <string>
#include <thread>

namespace bench {

namespace fs = std::filesystem;

constexpr int kParameters = 40;
constexpr int kListItems = 50;

inline std::string DataFile(int sheet) {
    std::string text = "[part]\ncaption = Generated part " + std::to_string(sheet) +
                       "\npicture = part" + std::to_string(sheet) + ".svg\n";
    for (int p = 1; p <= kParameters; ++p) {
        text += "\n[key p" + std::to_string(p) + "]\ntext = Parameter " + std::to_string(p) +
                "\nunit = mm\ndefault = " + std::to_string(p) + "\n";
        if (p % 2 == 0) {
            text += "type = L\nlist = ";
            for (int i = 1; i <= kListItems; ++i) {
                text += std::to_string(i * p) + (i < kListItems ? "; " : "\n");
            }
        }
    }
    text += "\n[calc total]\nunit = mm\nformula = p1 + p2 + p3\n";
    return text;
}

inline std::string ProofFile() {
    std::string text = "[PROOF]\n";
    for (int n = 1; n <= 25; ++n) {
        text += std::to_string(n) + "=#proof#2 $p" + std::to_string(n) + " 0\n";
    }
    text += "[Message]\n";
    for (int n = 1; n <= 25; ++n) {
        text += std::to_string(n) + "=45;p" + std::to_string(n) + "\n";
    }
    text += "[Extender]\n1=12;equal $p1 p3 p5\n2=13;half $p2 $p4 2 p6\n[Arange]\n";
    for (int n = 1; n <= 4; ++n) {
        text += "p" + std::to_string(n) + "=p" + std::to_string(n + 4) + "\n";
    }
    return text;
}

// A new directory under the system's temp directory.
inline fs::path NewDirectory(const std::string& stem) {
    std::string pattern = (fs::temp_directory_path() / (stem + "-XXXXXX")).string();
    return ::mkdtemp(pattern.data());
}

// The installation in a temporary directory, removed with the object.
struct Catalogue {
    fs::path root;

    explicit Catalogue(int sheets) : root(NewDirectory("partcalc-catalogue")) {
        fs::create_directories(root / "data" / "CBF");
        fs::create_directories(root / "data" / "PROOF");
        std::ofstream(root / "Tessaron.INI")
            << "[DataBases]\nVokData=" << (root / "data").string() << "\n";
        std::ofstream list(root / "partcalc.ini");
        list << "[SHEETS]\n";
        const std::string proofs = ProofFile();
        for (int s = 1; s <= sheets; ++s) {
            const std::string name = "part" + std::to_string(s);
            list << s << "=" << name << ".cbf\n";
            std::ofstream(root / "data" / "CBF" / (name + ".cbf")) << DataFile(s);
            std::ofstream(root / "data" / "PROOF" / (name + ".pro")) << proofs;
        }
    }
    Catalogue(const Catalogue&) = delete;
    Catalogue& operator=(const Catalogue&) = delete;
    ~Catalogue() { fs::remove_all(root); }
};

// The ini layer does not trust a file changed in the last 50 ms; an installed
// catalogue is older than that.
inline void LetFilesAge() {
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
}

} // namespace bench
