// Arbitrary bytes as a catalogue author's files: the input is split at NUL
// bytes into a data file, a proof file and a tab image (a part that is not
// given keeps a sound one), and the whole installation is checked. The
// checker must finish and name every finding with a text and a line that
// exists in its file; it must never crash or hang.
#include "checker/installation_check.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace partcalc::checker;

const char* const kDataFile = "[part]\ncaption = Nut\npicture = nut.svg\n\n[key d]\nunit = mm\n"
                              "type = L\nlist = 8; 10; 12\ndefault = 10\n\n[table size]\n"
                              "columns = d | s\nrow = 8 | 13\nrow = 10 | 16\nrow = 12 | 18\n\n"
                              "[calc s]\nunit = mm\nlookup = size.s\n";
const char* const kProofFile = "[PROOF]\n1=#proof#1 $d\n[Message]\n1=100;d\n[Extender]\n"
                               "1=200;equal 10 d\n";

const fs::path& Root() {
    static const fs::path root = [] {
        const fs::path dir =
            fs::temp_directory_path() / ("checker_fuzz_" + std::to_string(::getpid()));
        fs::create_directories(dir / "data" / "CBF");
        fs::create_directories(dir / "data" / "PROOF");
        std::ofstream(dir / "Tessaron.INI")
            << "[DataBases]\nVokData=" << (dir / "data").string() << "\n";
        std::ofstream(dir / "partcalc.ini") << "[SHEETS]\n1=nut.cbf\n";
        std::ofstream(dir / "partcalc.msg") << "0: Title\n100: |1 must be positive\n200: Ten\n";
        std::ofstream(dir / "data" / "CBF" / "nut.svg") << "<svg viewBox=\"0 0 1 1\"/>\n";
        ::setenv("TESSARON_HOME", dir.c_str(), 1);
        return dir;
    }();
    return root;
}

void Write(const fs::path& path, std::string_view content) {
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(content.data(), static_cast<std::streamsize>(content.size()));
}

int LineCount(std::string_view text) {
    int lines = 1;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
            ++lines;
        }
    }
    return lines;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path& root = Root();
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (parts.size() < 2) {
        const auto nul = input.find('\0', start);
        if (nul == std::string_view::npos) {
            break;
        }
        parts.push_back(input.substr(start, nul - start));
        start = nul + 1;
    }
    parts.push_back(input.substr(start));
    const std::string_view dataFile = parts.size() > 0 ? parts[0] : kDataFile;
    const std::string_view proofFile = parts.size() > 1 ? parts[1] : std::string_view(kProofFile);
    Write(root / "data" / "CBF" / "nut.cbf", dataFile);
    Write(root / "data" / "PROOF" / "nut.pro", proofFile);
    Write(root / "data" / "CBF" / "nut.bmp", parts.size() > 2 ? parts[2] : std::string_view("BM"));

    CheckOptions options;
    options.sheetList = root / "partcalc.ini";
    options.dataLibrary = PARTCALC_DATA_LIBRARY;
    options.standard = "ISO";
    options.language = "en";
    options.combinations = CombinationLimits{200, 50};
    const Findings findings = CheckInstallation(options);
    for (const Finding& f : findings.Sorted()) {
        int most = 1 << 30;
        if (f.file.ends_with("nut.cbf")) {
            most = LineCount(dataFile);
        } else if (f.file.ends_with("nut.pro")) {
            most = LineCount(proofFile);
        }
        if (f.text.empty() || f.line < 0 || f.line > most) {
            std::abort();
        }
    }
    return 0;
}
