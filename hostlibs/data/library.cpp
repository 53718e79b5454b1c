#include "library.hpp"

#include "file_lookup.hpp"
#include "text_rules.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

namespace vokcbf {

const std::vector<Value>& Handle::currentValues() {
    if (dirty && file) {
        const auto& vars = file->file().variables;
        std::vector<std::string> texts(vars.size());
        for (std::size_t i = 0; i < vars.size(); ++i) {
            texts[i] = setValues[i] ? *setValues[i] : vars[i].defaultValue;
        }
        values = file->evaluate(texts, standard);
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

std::variant<std::shared_ptr<CompiledFile>, std::string> Library::load(const std::string& path) {
    const auto resolved = findFileIgnoringCase(path);
    if (!resolved) {
        return path + ": no such data file";
    }
    std::error_code ec;
    const auto size = std::filesystem::file_size(*resolved, ec);
    std::ifstream in(*resolved, std::ios::binary);
    if (ec || !in) {
        return *resolved + ": the file cannot be read";
    }
    // One byte more than a data file may have is enough to refuse it.
    std::string content(std::min<std::uintmax_t>(size, maxFileBytes + 1), '\0');
    in.read(content.data(), static_cast<std::streamsize>(content.size()));
    content.resize(static_cast<std::size_t>(in.gcount()));
    auto& cached = cache_[*resolved];
    if (cached.content != content || (!cached.file && cached.error.empty())) {
        cached.content = std::move(content);
        cached.file.reset();
        cached.error.clear();
        auto parsed = parseDataFile(cached.content, *resolved);
        if (auto* error = std::get_if<FileError>(&parsed)) {
            cached.error =
                (error->line > 0 ? *resolved + ":" + std::to_string(error->line) : *resolved) +
                ": " + error->text;
        } else {
            auto compiled = CompiledFile::compile(std::move(std::get<DataFile>(parsed)));
            if (auto* cerror = std::get_if<FileError>(&compiled)) {
                cached.error = (cerror->line > 0 ? *resolved + ":" + std::to_string(cerror->line)
                                                 : *resolved) +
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

Library& library() {
    static Library instance;
    return instance;
}

} // namespace vokcbf
