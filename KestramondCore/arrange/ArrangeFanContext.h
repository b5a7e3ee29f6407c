#pragma once

// What every row of the open folder shares in one arrange frame. Points are relative to the
// ring's frame centre, y down; the folder's own centre is `center`.

#include <optional>
#include <unordered_map>
#include <vector>

#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"
#include "Platform/geometry/Size.h"

namespace kestramond {

struct ArrangeFanContext {
    platform::Point center{};  // the petals' hub
    double radius = 0;         // of the petal ring
    std::vector<double> seatAngles{};
    std::vector<platform::Point> seatPoints{};
    double pillSize = 0;
    int count = 0;  // petal seats of the folder
    bool arranging = false;
    std::optional<int> heldMain = std::nullopt;
    std::optional<int> heldAlt = std::nullopt;
    std::optional<platform::Uuid> heldAltID = std::nullopt;
    std::optional<platform::Point> frozen = std::nullopt;  // frozen anchor of the held row
    platform::Size hand{};
    double altOut = 1;
    std::optional<int> outerTarget = std::nullopt;  // compared with the row index
    std::optional<int> outerFrom = std::nullopt;
    // By seat: the shown angle of the main pill placed on that seat this frame.
    std::unordered_map<int, double> shelfMainAngle{};
    bool operator==(const ArrangeFanContext&) const = default;
};

}  // namespace kestramond
