/*
 * Tests HostServices: measuring a length in the host into an entry field, and showing the host's
 * dialog. The host comes from a lookup that yields a FakeHost or null. The pump stands for the
 * form processing its events between reads of measure.ini, and it writes the host's answer there
 * once it has been called answerAfterPumps times. Measurement asks IsMeasure and then reads Length
 * at most maxReads times. The tests check the row's text, the logged focus and beep, the number of
 * pumps, and the value measure.ini is left with.
 */
#include "services/host_services.h"
#include "support/temp_dir.h"
#include "util/ini_file.h"

#include <gtest/gtest.h>
#include <map>

namespace partcalc::testing {
namespace {

struct FakeHost : HostObject {
    std::vector<std::string>* log;
    std::optional<std::int32_t> measuring;
    bool ShowDialog(const std::string& protocol) override {
        log->push_back("ShowDialog " + protocol);
        return true;
    }
    // A reply of 0, or none, means the host is not measuring.
    std::optional<std::int32_t> IsMeasure() override {
        log->push_back("IsMeasure");
        return measuring;
    }
};

// Entry fields of a form: rows 1 and 2, with the user's decimal separator.
struct FakeFields : EntryFields {
    // Only rows 1 and 2 exist; typing into any other index is refused.
    std::map<std::int16_t, std::string> texts{{1, "10"}, {2, "20"}};
    char separator = '.';
    std::optional<std::string> EntryText(std::int16_t index) const override {
        const auto found = texts.find(index);
        return found == texts.end() ? std::nullopt : std::optional(found->second);
    }
    bool TypeEntryText(std::int16_t index, const std::string& text) override {
        if (!texts.contains(index)) {
            return false;
        }
        texts[index] = text;
        return true;
    }
    char DecimalSeparator() const override { return separator; }
};

class HostServicesTest : public ::testing::Test {
protected:
    HostObjectLookup Lookup() {
        return [this]() -> std::unique_ptr<HostObject> {
            if (!hostRuns) {
                return nullptr;
            }
            auto host = std::make_unique<FakeHost>();
            host->log = &log;
            host->measuring = measuring;
            return host;
        };
    }
    // The host's answer arrives while the form processes its events.
    std::function<void()> Pump() {
        return [this] {
            ++pumps;
            if (answer && pumps == answerAfterPumps) {
                WriteIniString("measure.ini", "Measure", "Length", *answer);
            }
        };
    }
    // Each call builds a fresh HostServices whose focus and beep callbacks append to the same log
    // as the host.
    void Measure(std::int16_t element, std::size_t maxReads = kMeasureReads) {
        HostServices services(Lookup(), Pump(), maxReads);
        services.MeasureIntoControl(
            {fields, [this](std::int16_t k) { log.push_back("Focus " + std::to_string(k)); },
             [this] { log.push_back("Beep"); }},
            element);
    }
    std::string MeasureFileValue() const {
        return ReadIniString("measure.ini", "Measure", "Length", "missing");
    }

    TempDir dir;
    ScopedEnv home{"TESSARON_HOME", dir.path().string()};
    std::vector<std::string> log;
    bool hostRuns = true;
    std::optional<std::int32_t> measuring = 1;
    std::optional<std::string> answer;
    int answerAfterPumps = 3;
    int pumps = 0;
    FakeFields fields;
};

// The answer is converted to the user's decimal separator. "7 mm" takes its leading number, and
// "abc" becomes 0. A negative answer or an overflowing "1e999" leaves the row at 20. The row is
// focused only when its text changed.
TEST_F(HostServicesTest, AnAnswerLandsInTheRowOrLeavesIt) {
    struct Case {
        const char* answer;
        char separator;
        const char* row;
    };
    const Case cases[] = {
        {"12,5", '.', "12.5"}, {"12.5", ',', "12,5"}, {"0", '.', "0"},   {"-1", '.', "20"},
        {"7 mm", '.', "7"},    {"1e999", '.', "20"},  {"abc", '.', "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        fields.texts[2] = "20";
        fields.separator = c.separator;
        answer = c.answer;
        pumps = 0;
        log.clear();
        Measure(2);
        EXPECT_EQ(fields.texts[2], c.row);
        EXPECT_EQ(fields.texts[1], "10");
        // The expected count is 4, one more than the pump that wrote the answer.
        EXPECT_EQ(pumps, answerAfterPumps + 1) << "the loop ends on the first read of the answer";
        const bool changed = std::string(c.row) != "20";
        EXPECT_EQ(log.back() == "Focus 2", changed);
    }
}

// With IsMeasure at 0 or without a reply, measure.ini gets "N", the row is kept and no pump runs.
TEST_F(HostServicesTest, AHostThatDoesNotMeasureLeavesNAndTheRow) {
    for (const std::optional<std::int32_t> reply :
         {std::optional<std::int32_t>(0), std::optional<std::int32_t>()}) {
        measuring = reply;
        answer = "5";
        pumps = 0;
        Measure(1);
        EXPECT_EQ(MeasureFileValue(), "N");
        EXPECT_EQ(fields.texts[1], "10");
        EXPECT_EQ(pumps, 0);
    }
}

// Without a host, neither measuring nor the dialog logs a call, and measure.ini is never created.
TEST_F(HostServicesTest, WithoutARunningHostNothingIsWritten) {
    hostRuns = false;
    Measure(1);
    HostServices(Lookup(), Pump()).ShowHostDialog("DEMO");
    EXPECT_EQ(MeasureFileValue(), "missing");
    EXPECT_TRUE(log.empty());
}

// Without an answer, the wait ends after exactly kMeasureReads pumps. It then beeps, leaves "N" in
// measure.ini and keeps the row.
TEST_F(HostServicesTest, AHostThatNeverAnswersLeavesTheRowAndBeepsAfterTheBoundedWait) {
    Measure(1);
    EXPECT_EQ(pumps, static_cast<int>(kMeasureReads));
    EXPECT_EQ(fields.texts[1], "10");
    EXPECT_EQ(log, (std::vector<std::string>{"IsMeasure", "Beep"}));
    EXPECT_EQ(MeasureFileValue(), "N");
}

TEST_F(HostServicesTest, TheDialogIsAskedForTheNamedProtocol) {
    HostServices(Lookup(), Pump()).ShowHostDialog("CALC42");
    EXPECT_EQ(log, std::vector<std::string>{"ShowDialog CALC42"});
}

// A Length of 99 is already in the file before measuring starts; the row must get the new answer,
// 4.
TEST_F(HostServicesTest, AStaleAnswerOfAnEarlierMeasurementIsNotTaken) {
    WriteIniString("measure.ini", "Measure", "Length", "99");
    measuring = 1;
    answer = "4";
    Measure(1);
    EXPECT_EQ(fields.texts[1], "4");
}

} // namespace
} // namespace partcalc::testing
