#include "checker/finding.h"

#include "util/json_text.h"

#include <algorithm>
#include <tuple>
#include <utility>

namespace partcalc::checker {

namespace {

std::string_view SeverityWord(Severity severity) {
    switch (severity) {
    case Severity::Error:
        return "error";
    case Severity::Warning:
        return "warning";
    case Severity::Note:
        break;
    }
    return "note";
}

int Rank(Severity severity) {
    return severity == Severity::Error ? 0 : severity == Severity::Warning ? 1 : 2;
}

bool Before(const Finding& a, const Finding& b) {
    // Errors first on one line, then warnings, then notes.
    if (std::tie(a.file, a.line) != std::tie(b.file, b.line)) {
        return std::tie(a.file, a.line) < std::tie(b.file, b.line);
    }
    if (a.severity != b.severity) {
        return Rank(a.severity) < Rank(b.severity);
    }
    return a.text < b.text;
}

std::string Counted(int count, std::string_view word) {
    return std::to_string(count) + " " + std::string(word) + (count == 1 ? "" : "s");
}

} // namespace

void Findings::Error(std::string file, int line, std::string text) {
    Add(Finding{std::move(file), line, Severity::Error, std::move(text)});
}

void Findings::Warning(std::string file, int line, std::string text) {
    Add(Finding{std::move(file), line, Severity::Warning, std::move(text)});
}

void Findings::Add(Finding finding) {
    // A file with thousands of mistakes must not search them all for each one.
    if (seen_.emplace(finding.file, finding.line, finding.severity, finding.text).second) {
        items_.push_back(std::move(finding));
    }
}

std::vector<Finding> Findings::Sorted() const {
    std::vector<Finding> sorted = items_;
    std::stable_sort(sorted.begin(), sorted.end(), Before);
    return sorted;
}

int Findings::ErrorCount() const {
    return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const Finding& f) {
        return f.severity == Severity::Error;
    }));
}

int Findings::WarningCount() const {
    return static_cast<int>(std::count_if(items_.begin(), items_.end(), [](const Finding& f) {
        return f.severity == Severity::Warning;
    }));
}

int Findings::NoteCount() const {
    return static_cast<int>(items_.size()) - ErrorCount() - WarningCount();
}

std::string FormatFinding(const Finding& finding) {
    std::string out = finding.file;
    if (finding.line > 0) {
        out += ":" + std::to_string(finding.line);
    }
    out += ": ";
    out += SeverityWord(finding.severity);
    out += ": " + finding.text;
    return out;
}

std::string Summary(const Findings& findings) {
    if (findings.ErrorCount() == 0 && findings.WarningCount() == 0) {
        return "no mistakes found";
    }
    return Counted(findings.ErrorCount(), "error") + ", " +
           Counted(findings.WarningCount(), "warning");
}

std::string FormatJson(const Findings& findings) {
    std::string out = "{\"findings\":[";
    bool first = true;
    for (const Finding& f : findings.Sorted()) {
        out += first ? "\n  " : ",\n  ";
        first = false;
        out += "{\"file\":";
        AppendJsonString(out, f.file);
        out += ",\"line\":" + std::to_string(f.line) + ",\"severity\":";
        AppendJsonString(out, SeverityWord(f.severity));
        out += ",\"text\":";
        AppendJsonString(out, f.text);
        out += "}";
    }
    out += first ? "]" : "\n]";
    out += ",\"errors\":" + std::to_string(findings.ErrorCount()) +
           ",\"warnings\":" + std::to_string(findings.WarningCount()) + "}\n";
    return out;
}

int ExitStatus(const Findings& findings, bool strict) {
    if (findings.ErrorCount() > 0) {
        return 2;
    }
    return strict && findings.WarningCount() > 0 ? 1 : 0;
}

} // namespace partcalc::checker
