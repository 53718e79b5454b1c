#include "checker/combination_check.h"

#include "util/text_utils.h"

#include <cstdint>
#include <map>
#include <random>
#include <vector>
#include <vokcbf.h>

namespace partcalc::checker {

namespace {

// Any fixed seed: the sample must be the same on every run.
constexpr std::uint32_t kSampleSeed = 17;

// Item k of a row's list; the list's size stands for the default when it is
// no item of the list.
struct StrictRow {
    const Parameter* parameter;
    std::size_t defaultItem;

    const std::string& Text(std::size_t item) const {
        return item < parameter->VList.size() ? parameter->VList[item] : parameter->Default;
    }
};

// What one failing value looked like the first time, and how often it failed.
struct Failure {
    Finding reason;
    std::vector<std::size_t> combination;
    std::size_t count = 0;
};

class Combinations {
public:
    Combinations(const DataFileSession& session, const SheetFacts& facts,
                 std::vector<StrictRow> rows)
        : session_(session), facts_(facts), rows_(std::move(rows)),
          current_(rows_.size(), SIZE_MAX) {}

    // Sets the rows whose item changed and reads every computed value; the
    // reason of each failure by variable.
    std::vector<std::pair<const TempParameter*, std::string>>
    Try(const std::vector<std::size_t>& combination) {
        for (std::size_t r = 0; r < rows_.size(); ++r) {
            if (current_[r] != combination[r]) {
                const Parameter& P = *rows_[r].parameter;
                std::int16_t number = 0;
                session_.data.Lib_Cbf_SetVarValue(session_.handle, P.iVarNo,
                                                  Trim(rows_[r].Text(combination[r])), number);
                current_[r] = combination[r];
            }
        }
        std::vector<std::pair<const TempParameter*, std::string>> failed;
        for (const TempParameter& T : *facts_.sheet.TempParameters) {
            std::string value;
            session_.status = CBF_FAIL;
            session_.data.Lib_Cbf_GetVarValue(session_.handle, T.iVarNo, value);
            if (session_.status != CBF_OK) {
                failed.emplace_back(&T, session_.texts.LastError(session_.handle));
            }
        }
        return failed;
    }

    bool Fails(const std::vector<std::size_t>& combination, const TempParameter& T, int line) {
        for (const auto& [variable, reason] : Try(combination)) {
            if (variable == &T &&
                FindingFromReason(reason, facts_.dataFile, Severity::Error).line == line) {
                return true;
            }
        }
        return false;
    }

    // The entries that still cause the failure when every other strict row
    // goes back to its default.
    std::string Cause(std::vector<std::size_t> combination, const TempParameter& T, int line) {
        for (std::size_t r = 0; r < rows_.size(); ++r) {
            const std::size_t item = combination[r];
            if (item == rows_[r].defaultItem) {
                continue;
            }
            combination[r] = rows_[r].defaultItem;
            if (!Fails(combination, T, line)) {
                combination[r] = item;
            }
        }
        std::string entries;
        for (std::size_t r = 0; r < rows_.size(); ++r) {
            if (combination[r] != rows_[r].defaultItem) {
                entries += (entries.empty() ? "" : ", ") + rows_[r].parameter->Key + " = " +
                           rows_[r].Text(combination[r]);
            }
        }
        return entries;
    }

    std::size_t Size(std::size_t r) const { return rows_[r].parameter->VList.size(); }
    std::size_t Rows() const { return rows_.size(); }

private:
    const DataFileSession& session_;
    const SheetFacts& facts_;
    std::vector<StrictRow> rows_;
    std::vector<std::size_t> current_;
};

// Every combination in order, or the first `most` when there are more.
std::vector<std::vector<std::size_t>> AllCombinations(const Combinations& c, std::size_t most) {
    std::vector<std::vector<std::size_t>> all;
    std::vector<std::size_t> next(c.Rows(), 0);
    while (all.size() < most) {
        all.push_back(next);
        std::size_t r = 0;
        while (r < c.Rows() && ++next[r] == c.Size(r)) {
            next[r] = 0;
            ++r;
        }
        if (r == c.Rows()) {
            break;
        }
    }
    return all;
}

// Every item of every list at least once, then combinations drawn at random
// from a fixed seed.
std::vector<std::vector<std::size_t>> Sample(const Combinations& c, std::size_t size) {
    std::vector<std::vector<std::size_t>> sample;
    std::size_t longest = 0;
    for (std::size_t r = 0; r < c.Rows(); ++r) {
        longest = std::max(longest, c.Size(r));
    }
    for (std::size_t i = 0; i < longest && sample.size() < size; ++i) {
        std::vector<std::size_t> combination(c.Rows());
        for (std::size_t r = 0; r < c.Rows(); ++r) {
            combination[r] = i % c.Size(r);
        }
        sample.push_back(std::move(combination));
    }
    std::mt19937 draw(kSampleSeed);
    while (sample.size() < size) {
        std::vector<std::size_t> combination(c.Rows());
        for (std::size_t r = 0; r < c.Rows(); ++r) {
            combination[r] = draw() % c.Size(r);
        }
        sample.push_back(std::move(combination));
    }
    return sample;
}

} // namespace

bool IsAboutStandard(const std::string& reason) {
    return reason.find("for standard") != std::string::npos &&
           reason.find("none without a standard") != std::string::npos;
}

void CheckCombinations(const DataFileSession& session, const SheetFacts& facts, Findings& findings,
                       const CombinationLimits& limits) {
    if (!facts.namesKnown || !facts.sheet.TempParameters) {
        return;
    }
    DataLibrary& data = session.data;
    const std::int16_t h = session.handle;
    data.Lib_Cbf_SetCurrPartIdx(h, 1);
    std::vector<StrictRow> rows;
    std::size_t total = 1;
    bool many = false;
    for (const Parameter& P : facts.sheet.Parameters) {
        const bool strict = P.VType == "L" && P.Format != "b" && !P.VList.empty();
        if (!strict) {
            // What the field shows before the user types.
            std::int16_t number = 0;
            data.Lib_Cbf_SetVarValue(h, P.iVarNo, Trim(P.Default), number);
            continue;
        }
        std::size_t defaultItem = 0;
        while (defaultItem < P.VList.size() && !EqualsIgnoreCase(P.VList[defaultItem], P.Default)) {
            ++defaultItem;
        }
        rows.push_back(StrictRow{&P, defaultItem});
        many = many || total > limits.exhaustive / P.VList.size();
        total = many ? total : total * P.VList.size();
    }
    if (rows.empty()) {
        return;
    }
    Combinations combinations(session, facts, std::move(rows));
    const auto tried = many ? Sample(combinations, limits.sample)
                            : AllCombinations(combinations, limits.exhaustive);
    if (many) {
        findings.Add(
            Finding{facts.dataFile, 0, Severity::Note,
                    "the strict lists give more than " + std::to_string(limits.exhaustive) +
                        " combinations; a fixed sample of " + std::to_string(tried.size()) +
                        " (the same on every run) was computed, not all of them"});
    }

    // By variable and the line the library blames.
    std::map<std::pair<const TempParameter*, int>, Failure> failures;
    for (const auto& combination : tried) {
        for (auto& [variable, reason] : combinations.Try(combination)) {
            if (session.standard.empty() && IsAboutStandard(reason)) {
                continue; // tables are judged only for a given standard
            }
            Finding finding = FindingFromReason(reason, facts.dataFile, Severity::Error);
            auto [it, first] = failures.try_emplace({variable, finding.line});
            if (first) {
                it->second.reason = std::move(finding);
                it->second.combination = combination;
            }
            ++it->second.count;
        }
    }
    for (auto& [where, failure] : failures) {
        const TempParameter& T = *where.first;
        const std::string cause = combinations.Cause(failure.combination, T, where.second);
        if (cause.empty()) {
            continue; // the default entries fail too, which is reported on its own
        }
        Finding finding = std::move(failure.reason);
        const std::size_t others = failure.count - 1;
        finding.text = T.Key + " cannot be computed when " + cause +
                       (others == 0 ? std::string()
                                    : " (and in " + std::to_string(others) + " more combination" +
                                          (others == 1 ? "" : "s") + " of the strict lists)") +
                       ": " + finding.text;
        findings.Add(std::move(finding));
    }
}

} // namespace partcalc::checker
