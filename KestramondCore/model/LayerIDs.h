#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "Platform/foundation/Uuid.h"

namespace kestramond {

// Name-based layer ids. Ids already stored in config.json and in layer references depend on this
// derivation, so it never changes: the version-5 UUID of "menuKey#position" in `namespace_`.
struct LayerIDs {
    // B0221881-5D7E-48B2-ACEC-560DC631AB5F, as bytes so it exists before any code runs.
    static constexpr platform::Uuid namespace_{
        platform::Uuid::Bytes{0xB0, 0x22, 0x18, 0x81, 0x5D, 0x7E, 0x48, 0xB2, 0xAC, 0xEC, 0x56,
                              0x0D, 0xC6, 0x31, 0xAB, 0x5F}};

    // The id of the layer at `position` (0-based) of `menuKey`. Other id makers pass another
    // scope text in place of a menu key.
    static platform::Uuid deterministic(std::string_view menuKey, std::int64_t position);

    // `deterministic` with the key captured.
    static std::function<platform::Uuid(std::int64_t)> minter(std::string_view menuKey);
};

// The default layer keys.
struct LayerKeys {
    // "1" to "9" for indexes 0 to 8; empty for every other index.
    static std::string digit(std::int64_t index);
};

}  // namespace kestramond
