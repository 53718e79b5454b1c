#include "library.hpp"

#include "file_lookup.hpp"
#include "text_rules.hpp"
#include "util/regular_file.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace vokcbf {

void Handle::resetKeys(std::size_t count) {
    setValues.assign(count, std::nullopt);
    keyValues_.clear();
    keyChanged_.clear();
    dirty = true;
}

void Handle::setKey(std::size_t index, std::string text) {
    setValues[index] = std::move(text);
    if (index < keyChanged_.size()) {
        keyChanged_[index] = true;
    }
    dirty = true;
}

const std::vector<Value>& Handle::currentValues() {
    if (dirty && file) {
        const auto& vars = file->file().variables;
        if (keyValues_.size() != setValues.size()) {
            // Another file, or the first evaluation: every key is read.
            keyValues_.assign(setValues.size(), Value{});
            keyChanged_.assign(setValues.size(), true);
        }
        // Helpers come last and are never set.
        for (std::size_t i = 0; i < setValues.size(); ++i) {
            if (keyChanged_[i] && vars[i].kind == VarKind::Key) {
                keyValues_[i] =
                    file->keyValue(vars[i], setValues[i] ? *setValues[i] : vars[i].defaultValue);
            }
            keyChanged_[i] = false;
        }
        values = file->evaluate(keyValues_, standard);
        dirty = false;
    }
    return values;
}

std::optional<int16_t> Library::openHandle() {
    constexpr int most = std::numeric_limits<int16_t>::max();
    for (int tries = 0; tries < most; ++tries) {
        lastId_ = static_cast<int16_t>(lastId_ >= most ? 1 : lastId_ + 1);
        if (!handles_.contains(lastId_)) {
            handles_.emplace(lastId_, Handle{});
            return lastId_;
        }
    }
    return std::nullopt;
}

bool Library::closeHandle(int16_t id) {
    return handles_.erase(id) > 0;
}

Handle* Library::find(int16_t id) {
    const auto it = handles_.find(id);
    return it == handles_.end() ? nullptr : &it->second;
}

namespace {

// The file's content, at most `most` bytes of it; nothing when it is no
// readable regular file (a FIFO or device there fails at once, not blocks).
std::optional<std::string> readRegularFile(const std::string& path, std::size_t most) {
    return partcalc::ReadRegularFile(path, partcalc::Links::Follow, most);
}

} // namespace

std::variant<std::shared_ptr<CompiledFile>, std::string> Library::load(const std::string& path) {
    // The exact name first: one open instead of a search of the folder.
    std::string resolved = path;
    auto content = readRegularFile(path, maxFileBytes + 1);
    if (!content) {
        const auto found = findFileIgnoringCase(path);
        if (!found) {
            return path + ": no such data file";
        }
        resolved = *found;
        // One byte more than a data file may have is enough to refuse it.
        content = readRegularFile(resolved, maxFileBytes + 1);
        if (!content) {
            return resolved + ": the file cannot be read";
        }
    }
    auto& cached = cache_[resolved];
    const Digest digest = digestOf(*content);
    if (cached.content != digest || (!cached.file && cached.error.empty())) {
        cached.content = digest;
        cached.file.reset();
        cached.error.clear();
        auto parsed = parseDataFile(*content, resolved);
        if (auto* error = std::get_if<FileError>(&parsed)) {
            cached.error =
                (error->line > 0 ? resolved + ":" + std::to_string(error->line) : resolved) + ": " +
                error->text;
        } else {
            auto compiled = CompiledFile::compile(std::move(std::get<DataFile>(parsed)));
            if (auto* cerror = std::get_if<FileError>(&compiled)) {
                cached.error =
                    (cerror->line > 0 ? resolved + ":" + std::to_string(cerror->line) : resolved) +
                    ": " + cerror->text;
            } else {
                cached.file = std::move(std::get<std::shared_ptr<CompiledFile>>(compiled));
            }
        }
    }
    if (cached.file) {
        return cached.file;
    }
    return cached.error;
}

Library::Digest Library::digestOf(std::string_view content) {
    // Two independent 64-bit sums, eight bytes a step: a change of the file
    // that keeps both is not to be expected by chance.
    constexpr std::uint64_t kFirstPrime = 0x100000001B3ULL;
    constexpr std::uint64_t kSecondPrime = 0x9E3779B97F4A7C15ULL;
    Digest digest{content.size(), 0xCBF29CE484222325ULL ^ content.size(),
                  0x84222325CBF29CE4ULL + content.size()};
    const auto mix = [&digest](std::uint64_t word) {
        digest.first = (digest.first ^ word) * kFirstPrime;
        digest.first ^= digest.first >> 29;
        digest.second = (digest.second + word) * kSecondPrime;
        digest.second ^= digest.second >> 31;
    };
    std::size_t i = 0;
    for (; i + 8 <= content.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, content.data() + i, 8);
        mix(word);
    }
    std::uint64_t tail = 0;
    if (i < content.size()) {
        std::memcpy(&tail, content.data() + i, content.size() - i);
    }
    mix(tail);
    return digest;
}

Library& library() {
    static Library instance;
    return instance;
}

} // namespace vokcbf
