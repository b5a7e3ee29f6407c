/*
 * Holds the arrange bar's layer chips as one published list. Chips compare by all their fields, so
 * two lists are equal only when ids, texts, flags and order match.
 */
#pragma once

#include <string>
#include <vector>

#include "Platform/foundation/Uuid.h"
#include "Platform/ui/Observation.h"

namespace kestramond {

// One layer chip of the arrange bar.
struct ArrangeLayerFace {
    platform::Uuid id;
    std::string name;
    std::string key;
    bool isStart = false;
    bool arranged = false;
    bool operator==(const ArrangeLayerFace&) const = default;
};

class ArrangeLayerRowStore : public platform::ui::ObservableObject {
public:
    platform::ui::Published<std::vector<ArrangeLayerFace>> layerFaces{this, {}};
};

}  // namespace kestramond
