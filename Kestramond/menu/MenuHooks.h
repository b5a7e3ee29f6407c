#pragma once

// What the ring's coordinator asks of the floors above it: the feedback chip beside the open
// ring, the side panel, the tips of the tours, the editors' usage counts and the developer hooks'
// start. Each is a function the app shell fills in at start-up; until then each does nothing.
// Main thread.

#include <functional>
#include <string>

#include "Platform/geometry/Rect.h"

namespace platform {
class Window;
}

namespace kestramond {

struct MenuHooks {
    // The feedback chip: shown beside the ring's panel, hidden at the close, and its frame
    // changes reported to `report`.
    static inline void (*showFeedbackChip)(platform::Window* beside) = [](platform::Window*) {};
    static inline void (*hideFeedbackChip)() = [] {};
    static inline void (*watchFeedbackChip)(std::function<void(platform::Rect)> report) =
        [](std::function<void(platform::Rect)>) {};
    // The side panel gives way to an opening ring.
    static inline void (*sidePanelYields)() = [] {};
    // A ring opened (a practice ring while the onboarding's lesson is live), for the tips.
    static inline void (*menuOpened)(bool practice) = [](bool) {};
    // A context ring opened over the app `bundleId`, for the editors' usage counts.
    static inline void (*contextUsed)(const std::string& bundleId) = [](const std::string&) {};
    // The developer hooks and snapshot probes of every floor start observing, in their order.
    static inline void (*observeDeveloperHooks)() = [] {};
};

}  // namespace kestramond
