#pragma once

// Stand-in for the tray column until the side panel is built: its panel, none until a caller
// made it; nothing is drawn in it.

#include <memory>

#include "Kestramond/ZonePanel.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

class TrayPanel {
public:
    static TrayPanel& shared() {
        static TrayPanel& instance = *[] {
            auto* made = new TrayPanel;
            platform::ResetHooks::add("TrayPanel", [made] { made->panel.reset(); });
            return made;
        }();
        return instance;
    }

    std::shared_ptr<ZonePanel> panel;
};

}  // namespace kestramond
