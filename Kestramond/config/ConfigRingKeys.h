#pragma once

// The keys the open ring keeps for itself under a configuration. Adding a layer asks it so
// that a new layer is never given a reserved key.

#include <array>
#include <cstdint>
#include <set>
#include <string>

#include "Kestramond/config/SettingsEnums.h"
#include "Kestramond/config/SliceConfig.h"
#include "KestramondCore/input/RingKeys.h"
#include "KestramondCore/model/MenuLayers.h"

namespace kestramond {

struct RadialConfig;

struct ConfigRingKeys {
    // The navigation scheme's keys in the order up, down, left, right.
    static std::array<std::uint16_t, 4> navSchemeKeys(NavScheme scheme);
    // The live direction keys, the navigation scheme's two step keys and the key of every
    // configured trigger that carries no modifier, with the ring's fixed reserved keys.
    static std::set<std::uint16_t> reserved(const RadialConfig& config);
    // The keys a custom direction key may not take: the arrows, the navigation scheme's step keys
    // and the reserved keys other than the live direction keys (those may be re-bound).
    static std::set<std::uint16_t> reservedForDirectionKey(const RadialConfig& config);
    // One key code per layer key string, in layer order: none for an empty, modified, unknown or
    // reserved key. Empty for fewer than two layers (a single layer has nothing to switch to).
    static RingKeys::LayerKeys layerKeyCodes(const std::vector<std::string>& keys,
                                             const RadialConfig& config);
    // The key code of each layer of the menu stored under `menu`, in layer order: none for a
    // layer whose key is empty, not a bare key, or reserved. Empty when the menu is missing or has
    // fewer than two layers (a single layer has nothing to switch to).
    static RingKeys::LayerKeys layerKeyCodes(const std::string& menu, const RadialConfig& config);
    // The same for the layers themselves (the open ring's).
    static RingKeys::LayerKeys layerKeyCodes(const std::vector<MenuLayer<SliceConfig>>& layers,
                                             const RadialConfig& config);
    // Every bare layer key of every menu, with neither the two-layer rule nor the reserved keys
    // applied: what a direction binding must not collide with.
    static std::set<std::uint16_t> allLayerKeyCodes(const RadialConfig& config);
};

}  // namespace kestramond
