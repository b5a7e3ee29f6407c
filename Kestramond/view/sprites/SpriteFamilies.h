#pragma once

// The sprite pass's memo: the complete sprite lists of families that several bands share (the
// root rungs, the body rungs, the alternate rows of a surface), kept for one refresh pass and
// keyed by the model's identity, so two models never share a list. Main thread only.

#include <cstddef>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "Kestramond/view/sprites/RingSprite.h"

namespace kestramond {

// A family of one model: the model's address and the family's name ("root").
struct SpriteFamilyKey {
    const void* model = nullptr;
    std::string_view name;
    bool operator==(const SpriteFamilyKey&) const = default;
};

// The families of a pass, each a list of (z level, sprite) pairs and the levels already handed
// out of it. Emptying it keeps every list's storage for the next pass, which refills it in place.
class SpriteFamilyMemo {
public:
    using Key = SpriteFamilyKey;
    using Tagged = std::vector<std::pair<double, RingSprite>>;
    struct Family {
        Key key;
        Tagged list;
        std::vector<double> taken;
    };

    Family* family(const Key& key) {
        for (std::size_t i = 0; i < live_; ++i)
            if (entries_[i]->key == key) return entries_[i].get();
        return nullptr;
    }
    // The family of `key`, made empty when it is new.
    Family& add(const Key& key) {
        if (Family* found = family(key)) return *found;
        if (live_ == entries_.size()) entries_.push_back(std::make_unique<Family>());
        Family& entry = *entries_[live_++];
        entry.key = key;
        entry.list.clear();
        entry.taken.clear();
        return entry;
    }
    Tagged& operator[](const Key& key) { return add(key).list; }
    std::size_t count(const Key& key) { return family(key) ? 1 : 0; }
    std::size_t size() const { return live_; }
    bool empty() const { return live_ == 0; }
    void clear() {
        for (std::size_t i = 0; i < live_; ++i) {
            entries_[i]->list.clear();
            entries_[i]->taken.clear();
        }
        live_ = 0;
    }

private:
    // Boxed: a family stays where it is while a family being built asks for another.
    std::vector<std::unique_ptr<Family>> entries_;
    std::size_t live_ = 0;
};

struct SpriteFamilies {
    using Key = SpriteFamilyKey;
    using Tagged = SpriteFamilyMemo::Tagged;

    static inline SpriteFamilyMemo built;
    // Passes ended so far, for tests.
    static inline int ended = 0;

    // Empties the whole memo, keeping its storage.
    static void endPass() {
        ++ended;
        if (!built.empty()) built.clear();
    }

    static Key key(const void* model, const char* name) { return {model, name}; }
};

}  // namespace kestramond
