// The calculator against the form's own confirm, both on the sample
// installation with the real host libraries: what it reports and what it
// stores must be what confirm hands the host, value by value and in order.
#include "calc/calculator.h"
#include "calc/sample_protocols.h"
#include "forms/form_fixture.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace partcalc::calc {
namespace {

namespace fs = std::filesystem;
using testing::FormFixture;
using testing::HostProtocol;
using testing::ReadFile;
using testing::SampleProtocols;

struct ConfirmCase {
    std::string name;
    HostProtocol host;
};

void PrintTo(const ConfirmCase& c, std::ostream* out) {
    *out << c.name;
}

const ConfirmCase kCases[] = {
    {"bolt", {"hexbolt", {{"d", "12"}, {"l", "45"}}}},
    // A yes/no row, a text row from a list and a decimal comma from the host.
    {"pin", {"pin", {{"d", "8"}, {"l", "40"}, {"hard", "1"}, {"tol", "h8"}, {"s", "45,5"}}}},
    // Another standard and language; rows the host left out get their defaults.
    {"bolt_din", {"hexbolt", {{"d", "16"}}, "DIN", "de"}},
    {"flange", {"flange", {}}},
};

class CalcConfirmTest : public ::testing::TestWithParam<ConfirmCase> {
protected:
    SampleProtocols sample;
    FormFixture f{fs::path(PARTCALC_PROTOCOL_LIBRARY), fs::path(PARTCALC_DATA_LIBRARY)};

    CalcConfirmTest() {
        f.environment.sheetList = sample.Program() / "partcalc.ini";
        f.environment.messageFile = sample.Program() / "partcalc.msg";
    }
    ~CalcConfirmTest() override { f.data.Lib_Cbf_CloseData(f.session.DataHandle); }

    // The module's start on protocol `name`, then its confirm button.
    void ConfirmInForm(const std::string& name) {
        ASSERT_TRUE(f.Form().Load("/C_BASE " + name));
        f.Form().Confirm();
    }

    Calculator MakeCalculator() {
        CalcInstallation installation;
        installation.programDirectory = sample.Program();
        installation.protocolLibrary = PARTCALC_PROTOCOL_LIBRARY;
        installation.dataLibrary = PARTCALC_DATA_LIBRARY;
        return Calculator(installation);
    }
};

TEST_P(CalcConfirmTest, StoreWritesWhatConfirmWritesAndReportsItInOrder) {
    const ConfirmCase& c = GetParam();
    sample.Prepare("FORM", c.host);
    sample.Prepare("CALC", c.host);

    ConfirmInForm("FORM");
    ASSERT_TRUE(f.ui.messages.empty()) << f.ui.messages.front().first;
    ASSERT_NE(std::find(f.services.calls.begin(), f.services.calls.end(), "EndAtOnce 0"),
              f.services.calls.end())
        << "the form did not confirm";

    Calculator calculator = MakeCalculator();
    const SheetReport report = calculator.CalculateProtocol("calc", true);
    ASSERT_FALSE(report.error) << *report.error;
    EXPECT_EQ(report.status, CalcStatus::Passes);
    EXPECT_TRUE(report.stored);
    EXPECT_EQ(report.protocol, "CALC");

    // Same values, units, order, return code and session keys, byte for byte.
    EXPECT_EQ(ReadFile(sample.SessionFile("CALC")), ReadFile(sample.SessionFile("FORM")));

    // The report is what the host reads back, in the order confirm stored it.
    ASSERT_FALSE(report.values.empty());
    const std::vector<std::string> stored = sample.ParamKeys("FORM");
    std::vector<std::string> computed;
    for (const std::string& key : stored) {
        const bool isComputed = std::any_of(report.values.begin(), report.values.end(),
                                            [&](const ReportedValue& v) { return v.key == key; });
        if (isComputed) {
            computed.push_back(key);
        }
    }
    std::vector<std::string> reported;
    for (const ReportedValue& value : report.values) {
        reported.push_back(value.key);
        EXPECT_FALSE(value.unreadable) << value.key << ": " << *value.unreadable;
        const auto [hostValue, hostUnit] = sample.Param("FORM", value.key);
        EXPECT_EQ(value.value, hostValue) << value.key;
        EXPECT_EQ(value.unit, hostUnit) << value.key;
    }
    EXPECT_EQ(reported, computed);
    // The rows as the form showed them, in the host's number format.
    for (const ReportedEntry& entry : report.entries) {
        EXPECT_EQ(sample.Param("FORM", entry.key).first, entry.text == "Yes"  ? "1"
                                                         : entry.text == "No" ? "0"
                                                                              : entry.text)
            << entry.key;
    }
}

TEST_P(CalcConfirmTest, WithoutStoreNothingIsWrittenAndTheSheetGivesTheSameValues) {
    const ConfirmCase& c = GetParam();
    sample.Prepare("CALC", c.host);
    const std::string before = ReadFile(sample.SessionFile("CALC"));

    Calculator calculator = MakeCalculator();
    const SheetReport fromProtocol = calculator.CalculateProtocol("CALC", false);
    ASSERT_FALSE(fromProtocol.error) << *fromProtocol.error;
    EXPECT_FALSE(fromProtocol.stored);
    EXPECT_EQ(ReadFile(sample.SessionFile("CALC")), before);

    std::vector<GivenEntry> entries;
    for (const auto& [key, value] : c.host.values) {
        entries.push_back({key, value});
    }
    const SheetReport fromSheet =
        calculator.CalculateSheet(c.host.dataFile, entries, c.host.standard, c.host.language);
    ASSERT_FALSE(fromSheet.error) << *fromSheet.error;
    ASSERT_EQ(fromSheet.values.size(), fromProtocol.values.size());
    for (std::size_t i = 0; i < fromSheet.values.size(); ++i) {
        EXPECT_EQ(fromSheet.values[i].key, fromProtocol.values[i].key);
        EXPECT_EQ(fromSheet.values[i].value, fromProtocol.values[i].value)
            << fromSheet.values[i].key;
    }
}

INSTANTIATE_TEST_SUITE_P(Sample, CalcConfirmTest, ::testing::ValuesIn(kCases),
                         [](const auto& test) { return test.param.name; });

// A violated proof: confirm shows its message and stores nothing, and so does
// the calculator: the protocol stays as the host left it.
class CalcRefusalTest : public CalcConfirmTest {};

TEST_F(CalcRefusalTest, AViolatedProofStoresNothingLikeConfirm) {
    const HostProtocol pin{"pin", {{"d", "8"}, {"l", "40"}, {"s", "20"}}};
    sample.Prepare("FORM", pin);
    sample.Prepare("CALC", pin);
    const std::string before = ReadFile(sample.SessionFile("CALC"));

    ConfirmInForm("FORM");
    ASSERT_EQ(f.ui.messages.size(), 1U);

    Calculator calculator = MakeCalculator();
    const SheetReport report = calculator.CalculateProtocol("CALC", true);
    EXPECT_EQ(report.status, CalcStatus::ProofsFail);
    EXPECT_FALSE(report.stored);
    EXPECT_EQ(ReadFile(sample.SessionFile("CALC")), before);

    const auto violated =
        std::find_if(report.proofs.begin(), report.proofs.end(), [](const ReportedProof& proof) {
            return proof.verdict == ReportedVerdict::Violated;
        });
    ASSERT_NE(violated, report.proofs.end());
    EXPECT_EQ(violated->text, f.ui.messages.front().first);
}

} // namespace
} // namespace partcalc::calc
