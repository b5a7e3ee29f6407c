#pragma once

// A miniature of the ring a proposal would make: a black hub with the app's icon and up to eight
// pill bodies on a circle, the first straight above the hub, painted like the real pills.

#include <optional>
#include <string>
#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "Platform/geometry/Point.h"
#include "Platform/geometry/Size.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct MiniRingPreview {
    std::vector<SliceConfig> slices;
    std::optional<std::string> bundleId;

    static constexpr std::size_t kMostPills = 8;

    platform::ui::View body(platform::ui::Context& ctx) const;
    platform::ui::View content(platform::Size size) const;
    platform::ui::View hubView(platform::Point center, double pill) const;
    static platform::ui::View pillBody(const SliceConfig& slice, double side);
    // Where pill `index` of `count` sits around `center`, clockwise from the top.
    static platform::Point seat(platform::Point center, double radius, int index, int count);
};

}  // namespace kestramond
