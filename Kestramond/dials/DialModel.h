#pragma once

// Stand-in for the dial face's model until the dials are built: the published fields the ring
// reads.

#include <map>

#include "Platform/ui/Observation.h"

namespace kestramond {

class DialModel : public platform::ui::ObservableObject {
public:
    platform::ui::Published<double> renderDeg{this, 0};
    platform::ui::Published<int> lit{this, 0};
    platform::ui::Published<std::map<int, double>> trail{this, {}};
    platform::ui::Published<bool> hovering{this, false};
    platform::ui::Published<bool> active{this, false};
};

}  // namespace kestramond
