#pragma once

// A test seam of the sprite pass: a builder installed for a band slot kind answers in place of
// the real builders (the band tests drive the refresh cycle with hand-made sprites), and counts
// of the pass's builds.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "Kestramond/view/layers/RingBandSlot.h"
#include "Kestramond/view/sprites/RingSprite.h"

namespace kestramond {

struct KestramondContent;

struct SpritePass {
    using Builder =
        std::function<std::vector<RingSprite>(const KestramondContent&, const RingBandSlot&)>;
    // Overrides the builders of one slot kind until `clear`.
    static void install(RingBandSlot::Kind kind, Builder builder);
    static void clear();
    // Sprite lists asked for so far.
    static int builds();
    // Complete builds of a memoised family ("root", "bodies", "altRoot", "altFan") so far.
    static int familyBuilds(const std::string& family);
};

}  // namespace kestramond
