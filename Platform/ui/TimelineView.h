#pragma once

// A view rebuilt from the wall date on a schedule: its content is made from the clock's date at
// every evaluation and, while the view is shown (its window on screen, some of it inside its
// scroll views' visible area) and the schedule is not paused, again at most once per
// `minimumInterval` seconds of the clock (an animation schedule). Under the manual clock it moves
// only when a test advances it.

#include <functional>

#include "Platform/foundation/Date.h"
#include "Platform/ui/View.h"

namespace platform::ui {

struct TimelineSchedule {
    double minimumInterval = 1.0 / 30;
    bool paused = false;
    static TimelineSchedule animation(double minimumInterval = 1.0 / 30, bool paused = false) {
        return {minimumInterval, paused};
    }
    // A body for every display frame (60 a second here), never paused.
    static TimelineSchedule everyFrame() { return {1.0 / 60, false}; }
};

View TimelineView(TimelineSchedule schedule, std::function<View(Date)> content);

}  // namespace platform::ui
