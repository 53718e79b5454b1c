// The calculator's store writes the session file in fewer replacements than
// confirm's steps one by one: the recalculation answer, the values, the
// drawing id and view, the return code. Whatever the file held before, it
// must come out byte for byte as those four writes would leave it.
#include "calc/calculator.h"
#include "calc/sample_protocols.h"
#include "util/ini_document.h"

#include <gtest/gtest.h>

namespace partcalc::calc {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::SampleProtocols;
using testing::WriteFile;

struct SessionCase {
    std::string name;
    std::string before; // the session file as the host left it
};

void PrintTo(const SessionCase& c, std::ostream* out) {
    *out << c.name;
}

const SessionCase kSessions[] = {
    {"as_the_host_prepares",
     "[GlobalData]\nStandard=ISO\nLanguage=EN\nBOM1=1\n\n[DataParams]\nd=12|ND\nl=45|ND\n\n"
     "[Protocol]\nDataFile=HEXBOLT\n\n[Acad]\nId=4711\nReCalc=1\n\n[Main]\nView=Front\n"},
    // No values yet and no [View]: the store and the keys each add sections.
    {"sections_missing",
     "[GlobalData]\nStandard=ISO\nLanguage=EN\n\n[Protocol]\nDataFile=HEXBOLT\n"},
    {"view_first_sections_missing",
     "[View]\nView=Top\n\n[GlobalData]\nStandard=DIN\nLanguage=DE\n\n[Protocol]\nDataFile=hexbolt"},
    // No [Acad]: the answer to the recalculation request makes it.
    {"no_acad", "[GlobalData]\nStandard=ISO\nLanguage=EN\n\n[DataParams]\nd=16|mm\n\n[Protocol]\n"
                "DataFile=HEXBOLT\n\n[Main]\nView=Left\n"},
    // Line ends, the host's order in [Protocol] and the lack of a last line end stay.
    {"crlf_return_code_first",
     "[Acad]\r\nReCalc=0\r\nId=9\r\n[Protocol]\r\nReturnCode=0\r\nDataFile=HEXBOLT\r\n"
     "[GlobalData]\r\nStandard=ISO\r\nLanguage=EN\r\n[DataParams]\r\nd=16|mm\r\n"
     "[Other]\r\nkeep=as is"},
    {"pin_text_rows",
     "; the host's note\n[Protocol]\nDataFile=PIN\n[GlobalData]\nStandard=ISO\nLanguage=EN\n"
     "[DataParams]\ntol=h8|ND\nhard=1|ND\nd=8|ND\nl=40|ND\ns=45,5|ND\n[View]\nMain=x\n"},
};

class JoinedStoreTest : public ::testing::TestWithParam<SessionCase> {
protected:
    SampleProtocols sample;
    std::int16_t status = 0;
    ProtocolLibrary host{SharedLibrary(fs::path(PARTCALC_PROTOCOL_LIBRARY)), status};

    // Confirm's writes one by one, as the module made them before it joined
    // them, with the values the calculator stored in `stored`.
    void ReplayOneByOne(const std::string& name, const IniDocument& stored) {
        const std::string file = sample.SessionFile(name).string();
        const IniDocument before = IniDocument::Parse(ReadFile(file));
        const std::string id = before.Get("Acad", "Id").value_or("");
        std::string view = before.Get("Main", "View").value_or("");
        if (view.empty()) {
            view = before.Get("View", "View").value_or("");
        }
        const bool request = before.Get("Acad", "ReCalc").value_or("0") == "1";
        WriteIniString(file, "Acad", "ReCalc", request ? "2" : "0");

        std::string open = name;
        host.Lib_Com_OpenProtocol(open);
        host.Lib_Com_PutDataFile(name, stored.Get("Protocol", "DataFile").value_or(""));
        for (const auto& [key, value] : stored.Entries("GlobalData")) {
            host.Lib_Com_PutGlobalData(name, key, value);
        }
        for (const auto& [key, text] : stored.Entries("DataParams")) {
            const auto bar = text.rfind('|');
            host.Lib_Com_PutDataParam(name, key, text.substr(0, bar), text.substr(bar + 1));
        }
        host.Lib_Com_CloseProtocol(name);
        WriteIniStrings(file, {{"Acad", "Id", id}, {"View", "View", view}, {"View", "Main", view}});
        host.Lib_Com_OpenProtocol(open);
        host.Lib_Com_PutDDErrCode(name, 1);
        host.Lib_Com_CloseProtocol(name);
    }
};

TEST_P(JoinedStoreTest, StoreLeavesTheFileAsConfirmsWritesOneByOne) {
    const SessionCase& c = GetParam();
    WriteFile(sample.SessionFile("JOINED"), c.before);
    WriteFile(sample.SessionFile("SINGLE"), c.before);

    CalcInstallation installation;
    installation.programDirectory = sample.Program();
    installation.protocolLibrary = PARTCALC_PROTOCOL_LIBRARY;
    installation.dataLibrary = PARTCALC_DATA_LIBRARY;
    Calculator calculator(installation);
    const SheetReport report = calculator.CalculateProtocol("JOINED", true);
    ASSERT_TRUE(report.stored) << report.error.value_or("");

    const std::string joined = ReadFile(sample.SessionFile("JOINED"));
    // The values and keys that the store wrote: the sample's hold nothing the
    // library escapes, so the plain parse reads them as they were put.
    ReplayOneByOne("SINGLE", IniDocument::Parse(joined));
    EXPECT_EQ(joined, ReadFile(sample.SessionFile("SINGLE")));
    EXPECT_NE(joined.find("ReturnCode=1"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Sessions, JoinedStoreTest, ::testing::ValuesIn(kSessions),
                         [](const auto& session) { return session.param.name; });

} // namespace
} // namespace partcalc::calc
