#pragma once

// The small labels arrange mode draws over the ring: a note capsule with an optional symbol and
// a round symbol badge.

#include <optional>
#include <string>

#include "Platform/drawing/Color.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct ArrangeNote {
    std::string text;
    std::optional<std::string> symbol;

    platform::ui::View body(platform::ui::Context&) const;
    bool operator==(const ArrangeNote&) const = default;
};

// A 20-point circle of the tint carrying a white symbol.
struct ArrangeBadge {
    std::string symbol;
    platform::drawing::Color tint;

    platform::ui::View body(platform::ui::Context&) const;
    bool operator==(const ArrangeBadge&) const = default;
};

}  // namespace kestramond
