#pragma once

// The ring's emergence and the torn card's carry, published apart from the view model so only
// their readers redraw.

#include <optional>
#include <set>
#include <unordered_map>

#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"
#include "Platform/ui/Observation.h"

namespace kestramond {

class EmergenceClock : public platform::ui::ObservableObject {
public:
    platform::ui::Published<double> bodyT{this, 1.0};
    platform::ui::Published<double> gooBlur{this, 7.0};
    platform::ui::Published<std::unordered_map<platform::Uuid, platform::Point>> cardCarry{this,
                                                                                           {}};
    platform::ui::Published<std::set<platform::Uuid>> cardFaces{this, {}};
    platform::ui::Published<std::optional<platform::Uuid>> cardTornID{this, std::nullopt};
    platform::ui::Published<std::unordered_map<platform::Uuid, platform::Point>> cardRootCarry{this,
                                                                                               {}};
};

}  // namespace kestramond
