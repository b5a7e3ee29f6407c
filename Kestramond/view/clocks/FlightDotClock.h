#pragma once

#include <optional>

#include "Platform/geometry/Point.h"
#include "Platform/ui/Observation.h"

namespace kestramond {

// Where the flight dot is drawn while the ring panel glides; none hides it.
class FlightDotClock : public platform::ui::ObservableObject {
public:
    platform::ui::Published<std::optional<platform::Point>> point{this, std::nullopt};
};

}  // namespace kestramond
