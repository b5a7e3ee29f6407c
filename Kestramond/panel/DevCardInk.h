#pragma once

// Inside a developer card the panel's controls draw light on blue: `DevCardInk` gives its content
// the dark colour scheme and sets `PanelOnDevBlue`; off, it leaves the content unchanged.
// `PanelSwitchTint` tints every panel switch: green on the blue ink, else the accent colour.

#include "Platform/ui/View.h"

namespace kestramond {

struct PanelOnDevBlue {
    using Value = bool;
    static bool defaultValue() { return false; }
};

struct DevCardInk {
    bool on = false;
    bool operator==(const DevCardInk&) const = default;

    platform::ui::View body(platform::ui::Context&, platform::ui::View content) const {
        namespace ui = platform::ui;
        if (!on) return content;
        return content.environmentChange([](ui::EnvironmentValues& env) {
            env.colorScheme = ui::ColorScheme::dark;
            env.set<PanelOnDevBlue>(true);
        });
    }
};

struct PanelSwitchTint {
    bool operator==(const PanelSwitchTint&) const = default;

    platform::ui::View body(platform::ui::Context& ctx, platform::ui::View content) const {
        namespace ui = platform::ui;
        const ui::Color tint = ctx.env().get<PanelOnDevBlue>() ? ui::Color::green : ui::Color::accent;
        return content.environmentChange([tint](ui::EnvironmentValues& env) { env.accentColor = tint; });
    }
};

}  // namespace kestramond
