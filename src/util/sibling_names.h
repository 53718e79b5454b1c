#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace partcalc {

// Names of the files kept beside a target while it is replaced: its lock file
// and the temporary siblings that are renamed over it. They start with a dot
// and a short stem of the target's name, so they stay within the file
// system's 255 characters whatever the target's name is:
//   .<stem>.lock      the lock of the target, kept
//   .<stem>.<6 chars> a sibling being written (or left by a killed store)
// The stem is the target's name when that is short, else its first characters
// and a hash of the whole name.
std::string SiblingStem(std::string_view targetName);

std::filesystem::path LockFilePath(const std::filesystem::path& target);

// A new sibling name for the target; `random` picks the six characters.
std::string SiblingName(std::string_view targetName, unsigned long long random);

// True when `name` is a sibling name of that target (never its lock file).
bool IsSiblingName(std::string_view name, std::string_view targetName);

} // namespace partcalc
