#pragma once

#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

namespace partcalc::checker {

// A note tells how the check went (a sample taken in place of all cases); it
// is no mistake and counts for no exit status.
enum class Severity { Warning, Error, Note };

// One mistake in an installation: where it is and what is wrong. Line 0 means
// the file as a whole (or a file without lines, such as a missing one).
struct Finding {
    std::string file;
    int line = 0;
    Severity severity = Severity::Error;
    std::string text;
};

class Findings {
public:
    void Error(std::string file, int line, std::string text);
    void Warning(std::string file, int line, std::string text);
    void Add(Finding finding);

    // By file, line, then errors before warnings, then text; exact repeats
    // (one mistake met on two ways) are kept once.
    std::vector<Finding> Sorted() const;
    int ErrorCount() const;
    int WarningCount() const;
    int NoteCount() const;

private:
    std::vector<Finding> items_;
    // What items_ holds, to keep each finding once.
    std::set<std::tuple<std::string, int, Severity, std::string>> seen_;
};

// "file:line: error: text", or "file: warning: text" without a line.
std::string FormatFinding(const Finding& finding);
// "2 errors, 1 warning" and the like; "no mistakes found" when there are none.
std::string Summary(const Findings& findings);
// The findings and the counts as one JSON object.
std::string FormatJson(const Findings& findings);
// 2 with errors, 1 with warnings when they count, else 0; notes never count.
int ExitStatus(const Findings& findings, bool strict);

} // namespace partcalc::checker
