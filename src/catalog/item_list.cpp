#include "catalog/item_list.h"

#include <limits>
#include <ostream>
#include <stdexcept>

namespace partcalc {

ItemList::ItemList(std::initializer_list<std::string_view> items) {
    ends_.reserve(items.size());
    for (const std::string_view item : items) {
        push_back(item);
    }
}

ItemList::ItemList(const std::vector<std::string>& items) {
    ends_.reserve(items.size());
    for (const std::string& item : items) {
        push_back(item);
    }
}

ItemList::ItemList(const ItemList& other) : text_(other.text_), ends_(other.ends_) {}

ItemList::ItemList(ItemList&& other) noexcept
    : text_(std::move(other.text_)), ends_(std::move(other.ends_)),
      made_(other.made_.exchange(false)) {
    if (made_.load()) {
        strings_.store(other.strings_.exchange(nullptr));
    }
    other.text_.clear();
    other.ends_.clear();
}

ItemList& ItemList::operator=(const ItemList& other) {
    if (this != &other) {
        Forget();
        text_ = other.text_;
        ends_ = other.ends_;
    }
    return *this;
}

ItemList& ItemList::operator=(ItemList&& other) noexcept {
    if (this != &other) {
        Forget();
        text_ = std::move(other.text_);
        ends_ = std::move(other.ends_);
        if (other.made_.exchange(false)) {
            strings_.store(other.strings_.exchange(nullptr));
            made_.store(true);
        }
        other.text_.clear();
        other.ends_.clear();
    }
    return *this;
}

ItemList ItemList::FromParts(std::string text, std::vector<std::uint32_t> ends) {
    ItemList list;
    list.text_ = std::move(text);
    list.ends_ = std::move(ends);
    return list;
}

void ItemList::push_back(std::string_view item) {
    if (item.size() > std::numeric_limits<std::uint32_t>::max() - text_.size()) {
        throw std::length_error("list items longer than 4 GiB");
    }
    Forget();
    text_ += item;
    ends_.push_back(static_cast<std::uint32_t>(text_.size()));
}

void ItemList::clear() {
    Forget();
    text_.clear();
    ends_.clear();
}

std::vector<std::string> ItemList::Copy() const {
    std::vector<std::string> items;
    items.reserve(ends_.size());
    for (std::size_t k = 0; k < ends_.size(); ++k) {
        items.emplace_back(Item(k));
    }
    return items;
}

const std::vector<std::string>& ItemList::Strings() const {
    std::shared_ptr<const std::vector<std::string>> strings = strings_.load();
    if (!strings) {
        auto made = std::make_shared<const std::vector<std::string>>(Copy());
        // Another thread may have made them first; then its strings stay.
        strings = strings_.compare_exchange_strong(strings, made) ? made : strings;
        made_.store(true);
    }
    // The list keeps them until it changes.
    return *strings;
}

void ItemList::Forget() {
    if (made_.load(std::memory_order_relaxed)) {
        strings_.store(nullptr);
        made_.store(false, std::memory_order_relaxed);
    }
}

bool operator==(const ItemList& a, const std::vector<std::string>& b) {
    if (a.Count() != b.size()) {
        return false;
    }
    for (std::size_t k = 0; k < b.size(); ++k) {
        if (a.Item(k) != b[k]) {
            return false;
        }
    }
    return true;
}

std::ostream& operator<<(std::ostream& out, const ItemList& list) {
    out << '{';
    for (std::size_t k = 0; k < list.Count(); ++k) {
        out << (k == 0 ? "\"" : ", \"") << list.Item(k) << '"';
    }
    return out << '}';
}

} // namespace partcalc
