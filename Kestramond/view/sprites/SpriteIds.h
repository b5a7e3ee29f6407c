#pragma once

// A small set of sprite or piece ids kept in place: clearing it or taking an id out keeps every
// string's storage, so a band that fills it again on each pass with ids of the same lengths
// allocates nothing. Lookups are linear, over the few dozen sprites of a band. Equal sets hold
// the same ids in any order; a set moved from is empty.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestramond {

class SpriteIds {
public:
    using value_type = std::string;
    using const_iterator = const std::string*;
    using iterator = const_iterator;

    SpriteIds() = default;
    SpriteIds(std::initializer_list<std::string_view> ids) {
        for (std::string_view id : ids) insert(id);
    }
    SpriteIds(const SpriteIds&) = default;
    SpriteIds& operator=(const SpriteIds&) = default;
    SpriteIds(SpriteIds&& other) noexcept
        : ids_(std::move(other.ids_)), used_(std::exchange(other.used_, 0)) {}
    SpriteIds& operator=(SpriteIds&& other) noexcept {
        if (this == &other) return *this;
        ids_ = std::move(other.ids_);
        used_ = std::exchange(other.used_, 0);
        other.ids_.clear();
        return *this;
    }
    friend void swap(SpriteIds& a, SpriteIds& b) noexcept {
        a.ids_.swap(b.ids_);
        std::swap(a.used_, b.used_);
    }

    // Whether the id was new.
    bool insert(std::string_view id) {
        if (count(id)) return false;
        if (used_ == ids_.size()) ids_.emplace_back();
        ids_[used_++].assign(id);
        return true;
    }
    template <class It>
    void insert(It first, It last) {
        for (; first != last; ++first) insert(std::string_view(*first));
    }
    // How many ids were taken out (0 or 1); the last id takes the freed place.
    std::size_t erase(std::string_view id) {
        for (std::size_t i = 0; i < used_; ++i) {
            if (ids_[i] != id) continue;
            if (i + 1 != used_) ids_[i].swap(ids_[used_ - 1]);
            --used_;
            return 1;
        }
        return 0;
    }
    std::size_t count(std::string_view id) const {
        for (std::size_t i = 0; i < used_; ++i)
            if (ids_[i] == id) return 1;
        return 0;
    }
    void clear() { used_ = 0; }
    bool empty() const { return used_ == 0; }
    std::size_t size() const { return used_; }
    const_iterator begin() const { return ids_.data(); }
    const_iterator end() const { return ids_.data() + used_; }

    bool operator==(const SpriteIds& other) const {
        if (used_ != other.used_) return false;
        for (const std::string& id : *this)
            if (!other.count(id)) return false;
        return true;
    }

private:
    std::vector<std::string> ids_;
    std::size_t used_ = 0;
};

}  // namespace kestramond
