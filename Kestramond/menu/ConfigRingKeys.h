#pragma once

// The keys the open ring keeps for itself under a configuration. Adding a layer asks it so
// that a new layer is never given a reserved key.

#include <cstdint>
#include <set>
#include <string>

#include "Kestramond/config/SliceConfig.h"
#include "KestramondCore/input/RingKeys.h"
#include "KestramondCore/model/MenuLayers.h"

namespace kestramond {

struct RadialConfig;

struct ConfigRingKeys {
    // The live direction keys, the navigation scheme's two step keys and the key of every
    // configured trigger that carries no modifier, with the ring's fixed reserved keys.
    static std::set<std::uint16_t> reserved(const RadialConfig& config);
    // The key code of each layer of the menu stored under `menu`, in layer order: none for a
    // layer whose key is empty, not a bare key, or reserved. Empty when the menu is missing or has
    // fewer than two layers (a single layer has nothing to switch to).
    static RingKeys::LayerKeys layerKeyCodes(const std::string& menu, const RadialConfig& config);
    // The same for the layers themselves (the open ring's).
    static RingKeys::LayerKeys layerKeyCodes(const std::vector<MenuLayer<SliceConfig>>& layers,
                                             const RadialConfig& config);
};

}  // namespace kestramond
