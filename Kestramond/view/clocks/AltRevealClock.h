#pragma once

#include "Platform/ui/Observation.h"

namespace kestramond {

// Progress of the alternates sliding out in edit and arrange mode; 1 is at rest.
class AltRevealClock : public platform::ui::ObservableObject {
public:
    platform::ui::Published<double> t{this, 1.0};
    platform::ui::Published<double> rootOut{this, 1.0};
};

}  // namespace kestramond
