#pragma once

// The rules and geometry of an arrange surface (the root ring or the open folder), built anew by
// `arrangeSpec` for one call; its closures answer none, zero or false without a view model.
// Stand-in until the arrange store is built (it adds the surface's store and rigid commit).

#include <functional>
#include <optional>
#include <vector>

#include "Kestramond/config/SliceConfig.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "KestramondCore/arrange/ArrangeSurface.h"
#include "Platform/geometry/Point.h"

namespace kestramond {

struct RadialMenuController::ArrangeSurfaceSpec {
    ArrangeSurface surface = ArrangeSurface::root;
    int slotCount = 8;
    bool growable = false;
    bool compactsHoles = false;
    bool identityStableMidDrag = true;
    std::function<int(int)> ordToRow;
    std::function<int(int)> rowToOrd;
    std::function<std::optional<int>(int)> heldSeat;
    std::function<std::optional<double>(int)> seatAngle;
    std::function<double()> shelfReach;
    std::function<std::optional<SliceConfig>(int)> rowSlice;
    std::function<bool(int)> rowIsLinkedCouple;
    std::function<int()> liveRowCount;
    std::function<std::optional<platform::Point>()> centrePoint;
    std::function<std::optional<platform::Point>(int)> seatPoint;
    std::function<std::optional<platform::Point>(int)> shelfPoint;
    std::function<std::optional<platform::Point>(int)> pillPoint;
    std::function<void(std::vector<SliceConfig>&)> settlePreview;
};

}  // namespace kestramond
