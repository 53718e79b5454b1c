/*
 * Generates catalogues for the benchmarks, each in a fresh temporary directory. A catalogue holds
 * a profile whose DataBases section names its data folder, a numbered sheet list, and for each
 * sheet a data file under data/CBF and a proof file under data/PROOF. One constructor generates a
 * given number of sheets that all share one proof text; the other writes a single part1 sheet from
 * the texts it is given. The destructor removes the whole tree. LetFilesAge only waits 2.1 s;
 * benchmarks call it after writing a catalogue and before loading it.
 */
#include "generated_catalogue.h"

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <thread>

namespace partcalc::bench {

namespace fs = std::filesystem;

// Every sheet gets its own caption and picture name. Parameter p defaults to p, and each even p
// becomes a list whose items are multiples of p. With p = 4 the list reads "4; 8; 12; …". One
// computed value, total, reads p1 to p3.
std::string GeneratedDataFile(int sheet) {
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

// Builds 25 proofs that each compare $pN with 0, 25 messages naming message 45 with pN, two
// extenders using messages 12 and 13, and an Arange section mapping p1–p4 to p5–p8.
std::string GeneratedProofFile() {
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

// Builds the chain v1 = k + m, v2 = v1 + m, and so on. Each variable reads the one before it and
// the list key m, whose items are 2, 3 and 4.
std::string ChainDataFile(int variables) {
    std::string text = "[part]\ncaption = Chain\npicture = part1.svg\n\n[key k]\ntext = K\n"
                       "unit = mm\ndefault = 1\n\n[key m]\ntext = M\nunit = mm\ndefault = 2\n"
                       "type = L\nlist = 2; 3; 4\n";
    std::string before = "k";
    for (int v = 1; v <= variables; ++v) {
        const std::string name = "v" + std::to_string(v);
        text += "\n[calc " + name + "]\nunit = mm\nformula = " + before + " + m\n";
        before = name;
    }
    return text;
}

fs::path NewDirectory(const std::string& stem) {
    std::string pattern = (fs::temp_directory_path() / (stem + "-XXXXXX")).string();
    // mkdtemp replaces the trailing XXXXXX with unique characters and creates the directory.
    return ::mkdtemp(pattern.data());
}

namespace {

void WriteProfile(const fs::path& root) {
    // The data and proof folders must exist before the constructors write sheet files into them.
    fs::create_directories(root / "data" / "CBF");
    fs::create_directories(root / "data" / "PROOF");
    std::ofstream(root / "Tessaron.INI")
        << "[DataBases]\nVokData=" << (root / "data").string() << "\n";
}

} // namespace

Catalogue::Catalogue(int sheets) : root(NewDirectory("partcalc-catalogue")) {
    WriteProfile(root);
    // Sheets are numbered from 1, one line "s=part<s>.cbf" each, matching the file names written
    // below.
    std::ofstream list(root / "partcalc.ini");
    list << "[SHEETS]\n";
    const std::string proofs = GeneratedProofFile();
    for (int s = 1; s <= sheets; ++s) {
        const std::string name = "part" + std::to_string(s);
        list << s << "=" << name << ".cbf\n";
        std::ofstream(root / "data" / "CBF" / (name + ".cbf")) << GeneratedDataFile(s);
        std::ofstream(root / "data" / "PROOF" / (name + ".pro")) << proofs;
    }
}

Catalogue::Catalogue(const std::string& dataFile, const std::string& proofFile)
    : root(NewDirectory("partcalc-catalogue")) {
    WriteProfile(root);
    std::ofstream(root / "partcalc.ini") << "[SHEETS]\n1=part1.cbf\n";
    std::ofstream(root / "data" / "CBF" / "part1.cbf") << dataFile;
    std::ofstream(root / "data" / "PROOF" / "part1.pro") << proofFile;
}

// Removes the directory and everything written into it.
Catalogue::~Catalogue() {
    fs::remove_all(root);
}

void LetFilesAge() {
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
}

} // namespace partcalc::bench
