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
// out of it. Emptying it keeps every list's storage, and the sprites themselves (their closures
// dropped) as spares that the next pass writes its sprites over, in the same order.
class SpriteFamilyMemo {
public:
    using Key = SpriteFamilyKey;
    using Tagged = std::vector<std::pair<double, RingSprite>>;
    struct Family {
        Key key;
        Tagged list;
        std::vector<double> taken;
        // Sprites of earlier passes, the next one to write at the back.
        std::vector<RingSprite> spares;

        // A sprite to write over: a spare, or a new one.
        RingSprite spare() {
            if (spares.empty()) return {};
            RingSprite out = std::move(spares.back());
            spares.pop_back();
            return out;
        }
        // Puts a sprite that was not kept back as the next spare.
        void unused(RingSprite&& sprite) { spares.push_back(std::move(sprite)); }
        // Ends a pass: the list's sprites become the spares, to come out again in list order;
        // spares this pass left unused are dropped, so a family that makes its list some other
        // way keeps no more than one list of them.
        void recycle() {
            spares.clear();
            for (auto at = list.rbegin(); at != list.rend(); ++at) {
                at->second.release();
                spares.push_back(std::move(at->second));
            }
            list.clear();
            taken.clear();
        }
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
        for (std::size_t i = 0; i < live_; ++i) entries_[i]->recycle();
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
