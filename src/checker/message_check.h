#pragma once

#include "checker/finding.h"
#include "session/message_table.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace partcalc::checker {

// The message file line by line, as the module reads it: lines that end the
// reading, numbers out of range or not written as numbers, texts cut at a
// colon, numbers defined twice. A missing file is an error.
void CheckMessageFile(const std::filesystem::path& file, Findings& findings);

// Where a message reference stands, for the findings about it.
struct ReferenceSite {
    std::string file;
    int line = 0;
    std::string what; // "proof 3", "[Extender] 2", ...
};

// A message reference ("45;l1;d") against the table the module loaded: the
// message must exist and the reference must give an argument for each of its
// placeholders.
void CheckMessageReference(const MessageTable& table, std::string_view reference,
                           const ReferenceSite& site, Findings& findings);

// The highest n of a placeholder |n in the text; 0 without placeholders.
int HighestPlaceholder(std::string_view text);

} // namespace partcalc::checker
