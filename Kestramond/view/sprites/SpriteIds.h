#pragma once

// A small set of sprite ids kept in place: clearing it keeps every string's storage, so a band
// that fills it again on each pass with ids of the same lengths allocates nothing. Lookups are
// linear, over the few dozen sprites of a band. Equal sets hold the same ids in any order.

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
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

    // Whether the id was new.
    bool insert(std::string_view id) {
        if (count(id)) return false;
        if (used_ == ids_.size()) ids_.emplace_back();
        ids_[used_++].assign(id);
        return true;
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
