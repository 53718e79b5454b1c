// A process killed at any moment of a store leaves every file it was writing
// exactly as it was before that store or exactly as after it, and what a
// killed store leaves behind does not get in the way of the next one.
#include "faults/child_process.h"
#include "faults/kill_rounds.h"
#include "faults/store_values.h"
#include "support/temp_dir.h"
#include "util/ini_document.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace partcalc::faults {
namespace {

namespace fs = std::filesystem;
using testing::ReadFile;
using testing::SessionDirectories;
using testing::TempDir;
using testing::WriteFile;

constexpr int kKeys = 300;

class TornStoreTest : public ::testing::Test, protected SessionDirectories {
protected:
    TempDir work;

    KillPlan Plan(std::vector<std::string> arguments, int rounds, int spreadMicroseconds) const {
        arguments.insert(arguments.begin(), PARTCALC_STORE_LOOP);
        return KillPlan{arguments, work.path(), rounds,
                        std::chrono::microseconds(spreadMicroseconds), 20240611};
    }

    // Plants what killed stores leave behind, so the next store meets it
    // whatever the kills' timing was.
    void PlantLeftovers(const fs::path& file) const {
        const fs::path directory = file.parent_path();
        const std::string prefix = "." + file.filename().string() + ".";
        WriteFile(directory / (prefix + "a1B2c3"), kHostText.substr(0, 17));
        WriteFile(directory / (prefix + "XXXXXX"), "");
    }
};

// The bytes of an ini file that held `base` after `round` complete stores of
// `change`.
using Change = std::function<void(IniDocument&, int)>;
std::string StateAfter(const std::string& base, int round, const Change& change) {
    if (round == 0) {
        return base;
    }
    IniDocument document = IniDocument::Parse(base);
    change(document, round);
    return document.Serialize();
}

// Kills the ini store loop of `plan` over and over; after each kill the file
// must be in the state of the last reported store or of the one after it.
// Then the loop runs again among leftovers of killed stores and must still
// store.
void ExpectNothingTorn(const KillPlan& plan, const fs::path& file, const std::string& base,
                       const Change& change, const std::function<void()>& plantLeftovers) {
    WriteFile(file, base);
    int state = 0;
    int killsInsideAWrite = 0;
    std::size_t leftovers = 0;
    const std::string siblingPrefix = "." + file.filename().string() + ".";
    KillRounds(plan, [&](const LoopReport& report) {
        const int last = report.lastStored.value_or(state);
        const std::string text = ReadFile(file);
        for (const int candidate : {last, last + 1}) {
            if (text == StateAfter(base, candidate, change)) {
                state = candidate;
                const std::size_t now = NamesStartingWith(file.parent_path(), siblingPrefix).size();
                killsInsideAWrite += now > leftovers ? 1 : 0;
                leftovers = now;
                return true;
            }
        }
        ADD_FAILURE() << "after store " << last
                      << " the file is neither in that state nor in the next one:\n"
                      << text;
        return false;
    });
    ::testing::Test::RecordProperty("kills_inside_a_write", killsInsideAWrite);
    ASSERT_GT(state, 0) << "no kill came after a complete store";

    plantLeftovers();
    const fs::path output = plan.work / "last.out";
    ChildProcess loop(plan.argv, {}, output, plan.work / "last.err");
    ASSERT_TRUE(WaitUntilStored(loop, output, state + 3, std::chrono::seconds(30)))
        << ReadFile(output) << ReadFile(plan.work / "last.err");
    loop.Signal(SIGKILL);
    loop.Wait(std::chrono::seconds(10));
    const int last = ReadLoopReport(output).lastStored.value_or(0);
    const std::string text = ReadFile(file);
    EXPECT_TRUE(text == StateAfter(base, last, change) ||
                text == StateAfter(base, last + 1, change))
        << text;
}

TEST_F(TornStoreTest, AReadModifyWriteOfManyKeysIsWhollyThereOrNotAtAll) {
    const fs::path file = temp.path() / "SESSION.tmp";
    ExpectNothingTorn(
        Plan({"update", file.string(), std::to_string(kKeys)}, 200, 20000), file, kHostText,
        [](IniDocument& document, int round) { SetRound(document, round, kKeys); },
        [&] { PlantLeftovers(file); });
}

TEST_F(TornStoreTest, AWriteOfOneKeyKeepsEveryOtherLineWhateverTheMomentOfTheKill) {
    const fs::path file = temp.path() / "LINES.tmp";
    // Many lines around the one key, so that the write takes a while.
    std::string base = kHostText;
    for (int i = 1; i <= kKeys; ++i) {
        base += "[Section" + std::to_string(i) + "]\r\nkey=" + ParamValue(0, i) + "\r\n";
    }
    ExpectNothingTorn(
        Plan({"write", file.string()}, 150, 20000), file, base,
        [](IniDocument& document, int round) { document.Set("Acad", "Id", RoundText(round)); },
        [&] { PlantLeftovers(file); });
}

// The protocol in its session file, read by the layout the library documents
// for host authors: the return code and every parameter of one and the same
// store.
struct ProtocolState {
    int round = -1;
    bool consistent = false;
    std::string problem;
};

ProtocolState ReadProtocolState(const std::string& text, int keys) {
    ProtocolState state;
    const IniDocument document = IniDocument::Parse(text);
    const auto returnCode = document.Get("Protocol", "ReturnCode");
    if (!returnCode) {
        state.problem = "no return code";
        return state;
    }
    state.round = std::atoi(returnCode->c_str()) - ReturnCodeOf(0);
    const auto params = document.Entries("DataParams");
    if (params.size() != static_cast<std::size_t>(keys)) {
        state.problem = std::to_string(params.size()) + " parameters";
        return state;
    }
    for (int i = 1; i <= keys; ++i) {
        const auto& [key, value] = params[static_cast<std::size_t>(i - 1)];
        if (key != ParamKey(i) || value != ParamValue(state.round, i) + "|mm") {
            state.problem = "parameter " + std::to_string(i) + " is " + key + "=" + value;
            return state;
        }
    }
    if (document.Get("GlobalData", kRoundKey) != RoundText(state.round)) {
        state.problem = "the global round is not the return code's";
        return state;
    }
    state.consistent = true;
    return state;
}

TEST_F(TornStoreTest, AProtocolCloseIsWhollyInTheSessionFileOrNotAtAll) {
    const std::string name = "KILLED";
    const fs::path file = temp.path() / (name + ".tmp");
    WriteFile(file, kHostText);
    const KillPlan plan = Plan({"protocol", name, std::to_string(kKeys)}, 200, 40000);

    // Every complete state has the size of the first one.
    std::size_t completeSize = 0;
    int state = 0;
    KillRounds(plan, [&](const LoopReport& report) {
        const int last = report.lastStored.value_or(state);
        const std::string text = ReadFile(file);
        if (text == kHostText && last == 0) {
            return true;
        }
        const ProtocolState stored = ReadProtocolState(text, kKeys);
        const int round = stored.round;
        if (completeSize == 0) {
            completeSize = text.size();
        }
        const bool allowed = round == last || round == last + 1;
        EXPECT_TRUE(text.starts_with(kHostText)) << text;
        EXPECT_TRUE(stored.consistent) << stored.problem << "\n" << text;
        EXPECT_TRUE(allowed) << "store " << round << " after the report of store " << last;
        EXPECT_EQ(text.size(), completeSize) << text;
        state = round;
        return text.starts_with(kHostText) && stored.consistent && allowed &&
               text.size() == completeSize;
    });
    ASSERT_GT(state, 0) << "no kill came after a complete store";

    // Leftovers of killed stores do not stop the next close.
    PlantLeftovers(file);
    const fs::path output = work.path() / "last.out";
    ChildProcess loop(plan.argv, {}, output, work.path() / "last.err");
    ASSERT_TRUE(WaitUntilStored(loop, output, state + 3, std::chrono::seconds(30)))
        << ReadFile(output) << ReadFile(work.path() / "last.err");
    loop.Signal(SIGKILL);
    loop.Wait(std::chrono::seconds(10));
    const int last = ReadLoopReport(output).lastStored.value_or(0);
    const ProtocolState stored = ReadProtocolState(ReadFile(file), kKeys);
    EXPECT_TRUE(stored.consistent) << stored.problem;
    const int round = stored.round;
    EXPECT_TRUE(round == last || round == last + 1) << round << " after " << last;
}

} // namespace
} // namespace partcalc::faults
