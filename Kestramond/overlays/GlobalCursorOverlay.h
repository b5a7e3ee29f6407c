#pragma once

// Stand-in for the roaming pointer dot until the overlays are built: whether it is wanted follows
// the configuration (and its stand-down for a screen capture); starts, stops, the shutdown and
// the stand-down and stand-up are recorded. Nothing is drawn.

#include <optional>
#include <string>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/overlays/CustomCursor.h"
#include "Platform/geometry/Point.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

class GlobalCursorOverlay {
public:
    static GlobalCursorOverlay& shared() {
        static GlobalCursorOverlay& instance = *[] {
            auto* made = new GlobalCursorOverlay;
            platform::ResetHooks::add("GlobalCursorOverlay", [made] {
                made->suppressed_ = false;
                made->truthOverride.reset();
            });
            return made;
        }();
        return instance;
    }

    // A position the dot shows instead of the measured one.
    std::optional<platform::Point> truthOverride;

    // The custom pointer is on, its scope is global and no screen capture holds it down.
    bool wanted() const {
        return CustomCursor::styleEnabled() && ConfigManager::shared().config().cursorScope == "global" &&
               !suppressed_;
    }
    void start() { StandInCalls::record("GlobalCursorOverlay.start"); }
    void stop() { StandInCalls::record("GlobalCursorOverlay.stop"); }
    void shutdown() { StandInCalls::record("GlobalCursorOverlay.shutdown"); }
    void standDown() {
        suppressed_ = true;
        StandInCalls::record("GlobalCursorOverlay.standDown");
    }
    void standUp() {
        suppressed_ = false;
        StandInCalls::record("GlobalCursorOverlay.standUp");
    }

private:
    bool suppressed_ = false;
};

}  // namespace kestramond
