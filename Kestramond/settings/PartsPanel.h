#pragma once

// Stand-in for the parts glossary until the legends are built: `build` makes its panel (a titled
// utility panel of 360 x 620 points at the floating level, not shown) and is recorded; the panel
// has no content.

#include <memory>

#include "Kestramond/StandInCalls.h"
#include "Platform/appkit/Window.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

class PartsPanel {
public:
    static PartsPanel& shared() {
        static PartsPanel& instance = *[] {
            auto* made = new PartsPanel;
            platform::ResetHooks::add("PartsPanel", [made] { made->panel.reset(); });
            return made;
        }();
        return instance;
    }

    void build() {
        StandInCalls::record("PartsPanel.build");
        panel = std::make_unique<platform::Panel>(
            platform::Rect{0, 0, 360, 620},
            platform::StyleMask::titled | platform::StyleMask::closable |
                platform::StyleMask::utilityWindow,
            platform::BackingStore::buffered, false);
        panel->setLevel(platform::WindowLevels::floating);
    }

    // None before it is built.
    std::unique_ptr<platform::Panel> panel;
};

}  // namespace kestramond
