#pragma once

// Inside a developer card the panel's controls draw light on blue: `DevCardInk` gives its content
// the dark colour scheme and sets `PanelOnDevBlue`; off, it leaves the content unchanged.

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

}  // namespace kestramond
