#pragma once

// The lean vector of the hub or the open folder. Every assignment publishes; a change also
// stamps `movedAt` (media time) and calls `onMove`.

#include <functional>
#include <limits>

#include "Platform/geometry/Size.h"
#include "Platform/ui/Observation.h"

namespace kestramond {

class HubLeanClock : public platform::ui::ObservableObject {
public:
    const platform::Size& tilt() const { return tilt_(); }
    void setTilt(platform::Size tilt);

    double movedAt = -std::numeric_limits<double>::infinity();
    std::function<void()> onMove;

    // Called at every assignment of the tilt alone.
    platform::ui::Cancellation sinkTilt(std::function<void()> callback) {
        return tilt_.sink(std::move(callback));
    }

private:
    platform::ui::Published<platform::Size> tilt_{this, {0, 0}};
};

}  // namespace kestramond
