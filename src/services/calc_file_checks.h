#pragma once

#include "session/messages.h"

#include <filesystem>
#include <optional>
#include <string>
#include <variant>

namespace partcalc {

// Why a calculation file cannot be saved or opened, as a text of the module's
// own that names the cause in the words of the file's owner.
using CalcFileProblem = ModuleText;

// What stands in the way of saving to `target` before anything is written: a
// missing folder, a folder or a device of that name, a write-protected file.
// None when the write may be tried.
std::optional<CalcFileProblem> SaveTargetProblem(const std::filesystem::path& target);

// The cause of a write that failed with `error` (an errno value).
CalcFileProblem WriteProblem(int error);

// A calculation file's text, read through links (the designer named it), or
// why it is none: missing, unreadable, or not a calculation file (no type
// marker, or not text at all).
std::variant<std::string, CalcFileProblem> ReadCalculationFile(const std::filesystem::path& file);

} // namespace partcalc
