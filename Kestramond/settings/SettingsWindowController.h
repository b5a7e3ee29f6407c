#pragma once

// Stand-in for the settings window until it is built: the tab it opens on, and a record of its
// warm-up and shows.

#include <optional>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/settings/SettingsTab.h"

namespace platform {
class Window;
}

namespace kestramond {

class SettingsWindowController {
public:
    static SettingsWindowController& shared() {
        static SettingsWindowController& instance = *new SettingsWindowController;
        return instance;
    }
    void prewarm() { StandInCalls::record("SettingsWindowController.prewarm"); }
    void show() { StandInCalls::record("SettingsWindowController.show"); }
    // None until the window is built.
    platform::Window* window() const { return nullptr; }

    // The settings view opens on it when it is built.
    static inline std::optional<SettingsTab> launchTab;
};

}  // namespace kestramond
