#pragma once

#include "Platform/ui/View.h"

namespace kestramond {

// Forces a colour scheme on its content while active; inactive, it writes no environment.
struct NotchDarkPalette {
    bool active = false;
    platform::ui::ColorScheme scheme = platform::ui::ColorScheme::dark;
    platform::ui::View body(platform::ui::Context&, platform::ui::View content) const {
        if (!active) return content;
        return content.environment(&platform::ui::EnvironmentValues::colorScheme, scheme);
    }
    bool operator==(const NotchDarkPalette&) const = default;
};

}  // namespace kestramond
