#pragma once

// What the ring's coordinator asks of the floors above it: the feedback chip beside the open
// ring, the side panel and the arrange columns, the tips of the tours, the editors' usage counts,
// the warm-ups of the library column and the developer hooks' start. Each is a function the app
// shell fills in at start-up; until then each does nothing. Main thread.

#include <functional>
#include <string>

#include "Platform/geometry/Rect.h"

namespace platform {
class Window;
}

namespace kestramond {

class KestramondModel;

struct MenuHooks {
    // The feedback chip: shown beside the ring's panel, hidden at the close, and its frame
    // changes reported to `report`.
    static inline void (*showFeedbackChip)(platform::Window* beside) = [](platform::Window*) {};
    static inline void (*hideFeedbackChip)() = [] {};
    static inline void (*watchFeedbackChip)(std::function<void(platform::Rect)> report) =
        [](std::function<void(platform::Rect)>) {};
    // The side panel gives way to an opening ring; the arrange columns go at the close.
    static inline void (*sidePanelYields)() = [] {};
    static inline void (*hideArrangeColumns)() = [] {};
    // A ring opened (a practice ring while the onboarding's lesson is live), for the tips.
    static inline void (*menuOpened)(bool practice) = [](bool) {};
    // A context ring opened over the app `bundleId`, for the editors' usage counts.
    static inline void (*contextUsed)(const std::string& bundleId) = [](const std::string&) {};
    // The warm-ups: the arrange columns (the library column's own only when `heavy`), then
    // later the library's rows for the app in front.
    static inline void (*prewarmArrangeColumns)(KestramondModel& live,
                                                bool heavy) = [](KestramondModel&, bool) {};
    static inline void (*prewarmLibraryRows)() = [] {};
    // The developer hooks and snapshot probes of every floor start observing, in their order.
    static inline void (*observeDeveloperHooks)() = [] {};
};

}  // namespace kestramond
