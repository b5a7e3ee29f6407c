#pragma once

// Which dial a swipe on the open ring turns: the hovered pill, when it is one of the ring's dials.

#include <algorithm>
#include <optional>
#include <span>

namespace kestramond {

struct MenuDialSwipe {
    static std::optional<int> target(std::optional<int> hovered, std::span<const int> dials) {
        if (hovered && std::find(dials.begin(), dials.end(), *hovered) != dials.end())
            return hovered;
        return std::nullopt;
    }
};

}  // namespace kestramond
