#pragma once

// The drag hand: how far the held pill is drawn from its seat, and where the press began.

#include <optional>

#include "Platform/geometry/Point.h"
#include "Platform/geometry/Size.h"
#include "Platform/ui/Observation.h"

namespace kestramond {

class HandClock : public platform::ui::ObservableObject {
public:
    platform::ui::Published<platform::Size> offset{this, {0, 0}};
    platform::ui::Published<std::optional<platform::Point>> pressPoint{this, std::nullopt};

    // Observed by views that are not being dragged; nobody writes it.
    static HandClock& idle() {
        static auto* clock = new HandClock();
        return *clock;
    }
};

}  // namespace kestramond
