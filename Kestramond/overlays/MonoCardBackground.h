#pragma once

// Stand-in for the card glass until the backdrop veil and glass are built: a flat fill of the
// card's shape (the outline when given, else a rounded rectangle of the radius).

#include <optional>
#include <string>

#include "Platform/ui/View.h"

namespace kestramond {

struct MonoCardBackground {
    double radius = 0;
    bool steady = false;
    std::string style;
    std::optional<platform::ui::AnyShape> outline;

    platform::ui::View body(platform::ui::Context&) const {
        const platform::ui::Color glass = platform::ui::Color::white(0.16, 0.55);
        if (outline) return platform::ui::fill(*outline, glass);
        return platform::ui::fill(platform::ui::RoundedRectangle{radius}, glass);
    }
};

}  // namespace kestramond
