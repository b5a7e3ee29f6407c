#pragma once

// Stand-in for the sprite pass until the sprite builders are built: `ringSprites` answers from a
// builder installed per band slot kind (tests install one); no goo picture is drawn.

#include <functional>
#include <map>
#include <vector>

#include "Kestramond/view/layers/RingBandSlot.h"
#include "Kestramond/view/sprites/RingSprite.h"

namespace kestramond {

struct KestramondContent;

struct SpritePass {
    using Builder =
        std::function<std::vector<RingSprite>(const KestramondContent&, const RingBandSlot&)>;
    // The builder of one slot kind; a kind without one builds no sprites.
    static void install(RingBandSlot::Kind kind, Builder builder);
    static void clear();
    // Sprite lists built so far, for tests.
    static int builds();
};

}  // namespace kestramond
