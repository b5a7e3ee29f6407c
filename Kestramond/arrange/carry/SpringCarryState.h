#pragma once

// A pill carried through spring-loaded folders in arrange mode: where it came from, what of its
// row it took and the pill itself; the spring charging under the hand (since when), a target
// refused until the hand leaves it, and where the spring logic last saw the hand. Main thread only.

#include <optional>

#include "Kestramond/config/SliceConfig.h"
#include "KestramondCore/arrange/SatHover.h"
#include "KestramondCore/layout/GlideClock.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"

namespace kestramond {

// The row of the root ring, or of a root folder's children, a carried pill was lifted from.
struct CarryOrigin {
    enum class Kind { root, folder };
    Kind kind = Kind::root;
    platform::Uuid folderID;  // folder only
    platform::Uuid hostID;
    static CarryOrigin root(platform::Uuid host) { return {Kind::root, {}, host}; }
    static CarryOrigin folder(platform::Uuid folder, platform::Uuid host) {
        return {Kind::folder, folder, host};
    }
    bool operator==(const CarryOrigin&) const = default;
};

// Where a carried pill would land: among a root folder's children, or on the root ring.
struct CarryDest {
    enum class Kind { folder, root };
    Kind kind = Kind::root;
    platform::Uuid id;  // folder only
    static CarryDest root() { return {}; }
    static CarryDest folder(platform::Uuid id) { return {Kind::folder, id}; }
    bool operator==(const CarryDest&) const = default;
};

// The pill in the hand; a pill with an alternative travels as a couple.
struct SpringMove {
    CarryOrigin origin;
    SatHover::Take take = SatHover::Take::whole;
    SliceConfig slice;
};

struct SpringCarryState {
    std::optional<SpringMove> springMove;
    platform::Point springHand;
    std::optional<FolderSpring::Arm> springArm;
    std::optional<FolderSpring::Target> springBlocked;
    // The last hub check found the hand on the main hub.
    bool springHubHeld = false;
    double springHandProbeAt = 0;
};

}  // namespace kestramond
