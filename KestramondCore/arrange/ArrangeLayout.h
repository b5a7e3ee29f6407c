#pragma once

// The arrange layout of the root ring: one frame's row state turned into the points the views
// draw (the main pill, its alternative's shelf anchor, entrance, couple and drawn points, and the
// couple target the couple driver re-bases on). Pure; points relative to the hub, y down; seat k
// lies at 45·k − 90 degrees, k used unreduced.

#include <optional>

#include "KestramondCore/arrange/ArrangeRootContext.h"
#include "KestramondCore/arrange/ArrangeRootPicture.h"
#include "KestramondCore/arrange/ArrangeRootRowPlaced.h"
#include "KestramondCore/arrange/ArrangeRootState.h"
#include "Platform/geometry/Point.h"

namespace kestramond {

struct ArrangeLayout {
    // Every row; a later row overwrites an earlier one's keys, the last couple target wins.
    static ArrangeRootPicture placeRoot(const ArrangeRootState& state);
    // Row `i` (not negative) of the context's ring.
    static ArrangeRootRowPlaced placeRootRow(const ArrangeRootContext& context, int i,
                                             const ArrangeRootState::Row& row);
    // The `main` that `placeRootRow` gives, alone.
    static platform::Point rootMain(const ArrangeRootContext& context, int i,
                                    const ArrangeRootState::Row& row);

private:
    static platform::Point rootMain(const ArrangeRootContext& context, int i,
                                    const ArrangeRootState::Row& row,
                                    std::optional<platform::Point>& coupleTarget);
    static std::optional<platform::Point> heldAltAnchor(const ArrangeRootContext& context, int i,
                                                        const ArrangeRootState::Row& row);
};

}  // namespace kestramond
