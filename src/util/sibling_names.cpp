#include "util/sibling_names.h"

#include <cstdint>
#include <cstdio>

namespace partcalc {

namespace {

constexpr std::size_t kLongestPlainStem = 40;
constexpr std::size_t kKeptCharacters = 24;
constexpr std::size_t kRandomCharacters = 6;
constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

std::uint64_t Fnv1a(std::string_view text) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return hash;
}

std::string SiblingPrefix(std::string_view targetName) {
    return "." + SiblingStem(targetName) + ".";
}

} // namespace

std::string SiblingStem(std::string_view targetName) {
    if (targetName.size() <= kLongestPlainStem) {
        return std::string(targetName);
    }
    char hash[17];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(Fnv1a(targetName)));
    return std::string(targetName.substr(0, kKeptCharacters)) + "~" + hash;
}

std::filesystem::path LockFilePath(const std::filesystem::path& target) {
    return target.parent_path() / (SiblingPrefix(target.filename().string()) + "lock");
}

std::string SiblingName(std::string_view targetName, unsigned long long random) {
    std::string name = SiblingPrefix(targetName);
    for (std::size_t i = 0; i < kRandomCharacters; ++i) {
        name += kAlphabet[random % kAlphabet.size()];
        random /= kAlphabet.size();
    }
    return name;
}

bool IsSiblingName(std::string_view name, std::string_view targetName) {
    const std::string prefix = SiblingPrefix(targetName);
    if (name.size() != prefix.size() + kRandomCharacters || !name.starts_with(prefix)) {
        return false;
    }
    return name.substr(prefix.size()).find_first_not_of(kAlphabet) == std::string_view::npos;
}

} // namespace partcalc
