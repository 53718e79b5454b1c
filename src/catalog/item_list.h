#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace partcalc {

// The items of a parameter's list, kept compactly: one buffer of every item's
// text one after the other and the end of each item in it, so a catalogue of
// thousands of lists costs two allocations a list, not one string an item.
//
// Count, Item and Items read the buffer and are the accessor for new code. The
// vector-like part (operator[], back, begin, end, the conversion to a vector)
// is for readers that need a `std::string` per item (the checker, the
// calculator): it makes those strings the first time one of them is asked
// for, once per list and safely from several threads, and keeps them with
// the list. A list that is never read that way never has them.
class ItemList {
public:
    ItemList() = default;
    ItemList(std::initializer_list<std::string_view> items);
    ItemList(const std::vector<std::string>& items); // NOLINT: a vector is a list
    ItemList(const ItemList& other);
    ItemList(ItemList&& other) noexcept;
    ItemList& operator=(const ItemList& other);
    ItemList& operator=(ItemList&& other) noexcept;
    ~ItemList() = default;

    // Takes over a buffer and the ends of its items; the caller has checked
    // that the ends rise and that the last is the buffer's size.
    static ItemList FromParts(std::string text, std::vector<std::uint32_t> ends);

    std::size_t Count() const { return ends_.size(); }
    // Item k, 0-based; k < Count().
    std::string_view Item(std::size_t k) const {
        const std::uint32_t begin = k == 0 ? 0 : ends_[k - 1];
        return std::string_view(text_).substr(begin, ends_[k] - begin);
    }
    // Every item's text one after the other, and where each ends in it.
    std::string_view Text() const { return text_; }
    // A string per item, made now and not kept (what a list box shows).
    std::vector<std::string> Copy() const;
    const std::vector<std::uint32_t>& Ends() const { return ends_; }

    void push_back(std::string_view item);
    void reserve(std::size_t count, std::size_t characters = 0) {
        ends_.reserve(count);
        text_.reserve(characters);
    }
    void clear();

    // The vector-like part, for readers that need a string per item.
    std::size_t size() const { return Count(); }
    bool empty() const { return ends_.empty(); }
    const std::string& operator[](std::size_t k) const { return Strings()[k]; }
    const std::string& back() const { return Strings().back(); }
    std::vector<std::string>::const_iterator begin() const { return Strings().begin(); }
    std::vector<std::string>::const_iterator end() const { return Strings().end(); }
    operator const std::vector<std::string>&() const { return Strings(); } // NOLINT
    const std::vector<std::string>& Strings() const;

    friend bool operator==(const ItemList& a, const ItemList& b) {
        return a.ends_ == b.ends_ && a.text_ == b.text_;
    }
    friend bool operator==(const ItemList& a, const std::vector<std::string>& b);

private:
    void Forget();

    std::string text_;
    std::vector<std::uint32_t> ends_;
    // Made by Strings() on first use; dropped by any change.
    mutable std::atomic<std::shared_ptr<const std::vector<std::string>>> strings_;
    // Whether strings_ may hold strings: a change then drops them. A plain
    // flag, as a list is built item by item and the shared pointer's atomic
    // store costs a lock.
    mutable std::atomic<bool> made_{false};
};

// For test failures.
std::ostream& operator<<(std::ostream& out, const ItemList& list);

} // namespace partcalc
