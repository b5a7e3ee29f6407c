#pragma once

// The keys the open ring keeps for itself under a configuration. Adding a layer asks it so
// that a new layer is never given a reserved key.

#include <cstdint>
#include <set>

namespace kestramond {

struct RadialConfig;

struct ConfigRingKeys {
    // The live direction keys, the navigation scheme's two step keys and the key of every
    // configured trigger that carries no modifier, with the ring's fixed reserved keys.
    static std::set<std::uint16_t> reserved(const RadialConfig& config);
};

}  // namespace kestramond
