// Runs the store loop again and again and kills it at a random moment of its
// stores, so that the files it writes can be checked after every kill.
#pragma once

#include "faults/child_process.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace partcalc::faults {

// What one run of the store loop said before it ended.
struct LoopReport {
    bool ready = false;
    std::optional<int> lastStored;
    std::optional<int> failed;
};

LoopReport ReadLoopReport(const std::filesystem::path& output);

// Waits until the loop's output says "ready" (false at the deadline).
bool WaitUntilReady(const std::filesystem::path& output, std::chrono::milliseconds deadline);

// Waits until the loop's output reports store `round` (false at the deadline
// or when the loop ended first).
bool WaitUntilStored(ChildProcess& loop, const std::filesystem::path& output, int round,
                     std::chrono::milliseconds deadline);

struct KillPlan {
    std::vector<std::string> argv; // the store loop and its arguments
    std::filesystem::path work;    // where its output goes
    int rounds = 200;
    std::chrono::microseconds spread{0}; // delays after "ready" are spread over [0, spread]
    unsigned seed = 1;
};

// Runs the plan; after each kill calls `check` with what the loop reported
// (lastStored: the last store it completed, none when it completed none). A
// check that returns false ends the rounds.
void KillRounds(const KillPlan& plan, const std::function<bool(const LoopReport&)>& check);

// Names in `directory` that start with `prefix`.
std::vector<std::string> NamesStartingWith(const std::filesystem::path& directory,
                                           const std::string& prefix);

} // namespace partcalc::faults
