#pragma once

// The whole root ring placed for one arrange frame, by pill id.

#include <optional>
#include <unordered_map>

#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"

namespace kestramond {

struct ArrangeRootPicture {
    std::unordered_map<platform::Uuid, platform::Point> mains{};       // by main id
    std::unordered_map<platform::Uuid, platform::Point> altAnchors{};  // by main id
    std::unordered_map<platform::Uuid, platform::Point> alts{};        // by alternative id
    std::optional<platform::Point> coupleTarget = std::nullopt;
    bool operator==(const ArrangeRootPicture&) const = default;
};

}  // namespace kestramond
