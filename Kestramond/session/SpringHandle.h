#pragma once

// A running spring that a frame step drives for as long as its `live` flag holds; whoever holds
// the handle stops it by clearing the flag. The progress springs of the open ring carry their
// value's reader and writer, the spring's constants and a count of their writes. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kestramond {

struct SpringHandle {
    double target = 0;
    double velocity = 0;
    // Stepped once already: the first step is capped shorter than the rest.
    bool stepped = false;
    std::function<double()> get;
    std::function<void(double)> set;
    std::function<void()> onSettle;
    bool live = true;
    int writes = 0;
    // Wall-clock seconds when the handle was made.
    double startedAt = 0;
    double omega = 0;
    double zeta = 0;

    // Seconds it has run, scaled by the animation speed; none once retired.
    std::optional<double> runningFor() const;
};

// The progress springs stepped by the ring's frame clock, in start order; the time of their last
// step (0 while the list was empty); and the two handles the folder open and the inline confirm's
// pull hold.
struct ProgressSpringsState {
    std::vector<std::shared_ptr<SpringHandle>> list;
    double lastTime = 0;
    std::shared_ptr<SpringHandle> satOpen;
    std::shared_ptr<SpringHandle> confirmPull;
};

}  // namespace kestramond
