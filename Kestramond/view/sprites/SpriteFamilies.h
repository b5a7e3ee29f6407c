#pragma once

// Stand-in for the sprite pass's memo until the sprite builders are built: the complete sprite
// lists of families that several bands share, kept for one refresh pass. Main thread only.

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Kestramond/view/sprites/RingSprite.h"

namespace kestramond {

struct SpriteFamilies {
    // Family key ("<model hash>|root") to (z level, sprite) pairs.
    static inline std::unordered_map<std::string, std::vector<std::pair<double, RingSprite>>> built;
    // Passes ended so far, for tests.
    static inline int ended = 0;

    // Empties the memo, keeping its storage.
    static void endPass() {
        ++ended;
        if (!built.empty()) built.clear();
    }
};

}  // namespace kestramond
