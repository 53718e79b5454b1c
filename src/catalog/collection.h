#pragma once

#include "util/text_utils.h"

#include <cstddef>
#include <deque>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>

namespace partcalc {

class DuplicateKey : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An ordered list with 1-based positions and optional keys compared ignoring
// letter case. Items keep their addresses for the life of the collection.
template <typename T> class Collection {
public:
    // Throws DuplicateKey when the key is already held in any letter case.
    T& Add(T item, std::optional<std::string_view> key = std::nullopt) {
        if (key) {
            std::string upper = UpperCase(*key);
            if (index_.contains(upper)) {
                throw DuplicateKey("duplicate key " + std::string(*key));
            }
            index_.emplace(std::move(upper), items_.size());
        }
        return items_.emplace_back(std::move(item));
    }

    std::size_t Count() const { return items_.size(); }
    bool Empty() const { return items_.empty(); }

    // Null when there is no item at that position (1-based).
    T* At(std::size_t position) { return Valid(position) ? &items_[position - 1] : nullptr; }
    const T* At(std::size_t position) const {
        return Valid(position) ? &items_[position - 1] : nullptr;
    }
    // Null when no item has that key.
    T* Find(std::string_view key) {
        const auto it = index_.find(UpperCase(key));
        return it == index_.end() ? nullptr : &items_[it->second];
    }
    const T* Find(std::string_view key) const {
        const auto it = index_.find(UpperCase(key));
        return it == index_.end() ? nullptr : &items_[it->second];
    }

    auto begin() { return items_.begin(); }
    auto end() { return items_.end(); }
    auto begin() const { return items_.begin(); }
    auto end() const { return items_.end(); }

private:
    bool Valid(std::size_t position) const { return position >= 1 && position <= items_.size(); }

    std::deque<T> items_;
    std::unordered_map<std::string, std::size_t> index_;
};

} // namespace partcalc
