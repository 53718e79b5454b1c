// What was put into an open protocol, in the order each key was first put.
// Keys compare ignoring case; a later put of a key keeps its place and takes
// the latest spelling. The index by folded key keeps a confirm's few hundred
// puts from searching the whole list each time.
#pragma once

#include "util/text_utils.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vokcomm {

template <typename Value> class PutEntries {
public:
    using Entry = std::pair<std::string, Value>;

    void put(std::string_view key, Value value) {
        const auto [slot, added] = index_.try_emplace(Folded(key), entries_.size());
        if (added) {
            entries_.emplace_back(std::string(key), std::move(value));
        } else {
            entries_[slot->second] = {std::string(key), std::move(value)};
        }
    }
    const Value* find(std::string_view key) const {
        const auto found = index_.find(Folded(key));
        return found == index_.end() ? nullptr : &entries_[found->second].second;
    }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    // The same folding as EqualsIgnoreCase: ASCII letters only.
    static std::string Folded(std::string_view key) { return partcalc::LowerCase(key); }

    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::size_t> index_;
};

} // namespace vokcomm
