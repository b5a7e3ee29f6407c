#pragma once

#include <functional>
#include <string>

#include "Platform/foundation/Coding.h"
#include "Platform/foundation/Uuid.h"

namespace kestramond {

// One layer of one menu: wherever a layer is addressed, it is by this pair.
struct LayerRef {
    std::string menu;  // the menu key
    platform::Uuid layerID;

    bool operator==(const LayerRef&) const = default;

    // Both keys are required.
    static LayerRef fromJSON(const platform::JsonReader& r);
    platform::Json toJSON() const;
};

}  // namespace kestramond

template <>
struct std::hash<kestramond::LayerRef> {
    std::size_t operator()(const kestramond::LayerRef& r) const noexcept {
        std::size_t h = std::hash<std::string>{}(r.menu);
        return h ^ (std::hash<platform::Uuid>{}(r.layerID) + 0x9e3779b97f4a7c15ull + (h << 6) +
                    (h >> 2));
    }
};
