#pragma once

// The rules and geometry of an arrange surface (the root ring or the open folder), built anew by
// `arrangeSpec` for one call, and the store through which its rows are loaded, settled, saved
// and refused; closures answer none, zero or false without a view model.

#include <functional>
#include <optional>
#include <vector>

#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/config/SliceConfig.h"
#include "KestramondCore/arrange/ArrangeSurface.h"
#include "Platform/geometry/Point.h"

namespace kestramond {

struct ArrangeMode::ArrangeStore {
    int slotCount = 8;
    std::function<std::optional<std::vector<SliceConfig>>()> load;
    std::function<void(std::vector<SliceConfig>&)> settle;
    std::function<void(const std::vector<SliceConfig>&, bool animated)> save;
    std::function<void()> refused;
};

struct ArrangeMode::ArrangeSurfaceSpec {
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
    std::function<std::optional<ArrangeStore>()> store;
    // Runs the body with animations off while `arrangeCommitRigid` is raised.
    std::function<void(const std::function<void()>&)> rigidCommit;
};

}  // namespace kestramond
