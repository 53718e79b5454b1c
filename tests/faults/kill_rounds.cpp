#include "faults/kill_rounds.h"

#include "support/temp_dir.h"

#include <csignal>
#include <cstdlib>
#include <gtest/gtest.h>
#include <random>
#include <sstream>
#include <thread>

namespace partcalc::faults {

namespace fs = std::filesystem;

LoopReport ReadLoopReport(const fs::path& output) {
    LoopReport report;
    std::istringstream lines(testing::ReadFile(output));
    for (std::string line; std::getline(lines, line);) {
        if (line == "ready") {
            report.ready = true;
        } else if (line.starts_with("stored ")) {
            report.lastStored = std::atoi(line.c_str() + 7);
        } else if (line.starts_with("failed ")) {
            report.failed = std::atoi(line.c_str() + 7);
        }
    }
    return report;
}

bool WaitUntilReady(const fs::path& output, std::chrono::milliseconds deadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < until) {
        if (testing::ReadFile(output).starts_with("ready\n")) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return false;
}

bool WaitUntilStored(ChildProcess& loop, const fs::path& output, int round,
                     std::chrono::milliseconds deadline) {
    const auto until = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < until) {
        const LoopReport report = ReadLoopReport(output);
        if (report.lastStored && *report.lastStored >= round) {
            return true;
        }
        if (!loop.Running()) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

void KillRounds(const KillPlan& plan, const std::function<bool(const LoopReport&)>& check) {
    std::mt19937 random(plan.seed);
    std::uniform_int_distribution<long long> delay(0, plan.spread.count());
    const fs::path output = plan.work / "loop.out";
    const fs::path errors = plan.work / "loop.err";
    for (int round = 1; round <= plan.rounds; ++round) {
        SCOPED_TRACE("kill round " + std::to_string(round));
        ChildProcess loop(plan.argv, {}, output, errors);
        ASSERT_TRUE(loop.Started());
        ASSERT_TRUE(WaitUntilReady(output, std::chrono::seconds(20))) << testing::ReadFile(errors);
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        loop.Signal(SIGKILL);
        const ChildEnd end = loop.Wait(std::chrono::seconds(10));
        const LoopReport report = ReadLoopReport(output);
        ASSERT_FALSE(report.failed) << "store " << *report.failed << " failed\n"
                                    << testing::ReadFile(errors);
        // It may have ended on its own only through a sanitizer's report.
        ASSERT_TRUE(end.ended && !end.exited && end.signal == SIGKILL) << end.Describe() << "\n"
                                                                       << testing::ReadFile(errors);
        // The first broken file is the one worth looking at.
        if (!check(report) || ::testing::Test::HasFatalFailure()) {
            return;
        }
    }
}

std::vector<std::string> NamesStartingWith(const fs::path& directory, const std::string& prefix) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(directory)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix)) {
            names.push_back(name);
        }
    }
    return names;
}

} // namespace partcalc::faults
