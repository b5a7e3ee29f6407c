#pragma once

// The sprite pass's memo: the complete sprite lists of families that several bands share (the
// root rungs, the body rungs, the alternate rows of a surface), kept for one refresh pass and
// keyed by the model's identity, so two models never share a list. Main thread only.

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

    // Empties the whole memo, keeping its storage.
    static void endPass() {
        ++ended;
        if (!built.empty()) built.clear();
    }

    // "<decimal hash of the model's address>|<name>".
    static std::string key(const void* model, const char* name) {
        return std::to_string(std::hash<const void*>{}(model)) + "|" + name;
    }
};

}  // namespace kestramond
