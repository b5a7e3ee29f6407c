#pragma once

// The hover swell of each pill, one observable cell per pill so a swell change redraws only
// that pill. Only cells some view asked for are ever published.

#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "Platform/ui/Observation.h"

namespace kestramond {

class SwellCell : public platform::ui::ObservableObject {
public:
    platform::ui::Published<double> v{this, 1.0};
    platform::ui::Published<double> charge{this, 1.0};

    // Observed by pills that do not swell; nobody writes it.
    static SwellCell& idle();
};

class SwellClock : public platform::ui::ObservableObject {
public:
    SwellClock();

    // Pill index and swell, in index order.
    using Values = std::vector<std::pair<int, double>>;

    // false: the root ring; true: the open folder's petals. Pill index to cell.
    std::map<bool, std::map<int, std::shared_ptr<SwellCell>>> cells;

    // The cell of one pill, created on demand.
    SwellCell& cell(bool satellite, int index);
    // This frame's swell values into the existing cells: a missing index reads 1, and a cell is
    // written only when it moves by more than 0.0005.
    void publish(const Values& root, const Values& sat);
};

}  // namespace kestramond
