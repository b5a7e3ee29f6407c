#pragma once

// Stand-in for the custom pointer until the overlays are built: whether the custom style is on
// follows the configuration; the visibility probe is a developer probe that stays off; records
// the arrow being shown.

#include <atomic>
#include <filesystem>
#include <string>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/overlays/CustomCursorScope.h"

namespace kestramond {

struct CustomCursor {
    // True unless the configured pointer style is the system's arrow.
    static bool styleEnabled() { return ConfigManager::shared().config().cursorStyle != "system"; }
    static void startVisibilityProbe() { StandInCalls::record("CustomCursor.startVisibilityProbe"); }
    // The arrow is hidden while a dial turns; the tap releases that hold when the pointer moves.
    static inline std::atomic<bool> dialTurnHiddenForTap{false};
    static void releaseDialHold(const std::string& why) {
        StandInCalls::record("CustomCursor.dialHold.release " + why);
    }
    static void hide() { StandInCalls::record("CustomCursor.hide"); }
    static void show(bool force) { StandInCalls::record(std::string("CustomCursor.show force=") + (force ? "1" : "0")); }
};

}  // namespace kestramond
