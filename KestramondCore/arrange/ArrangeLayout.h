#pragma once

// The arrange layout of the root ring: one frame's row state turned into the points the views
// draw (the main pill, its alternative's shelf anchor, entrance, couple and drawn points, and the
// couple target the couple driver re-bases on). Pure; points relative to the hub, y down; seat k
// lies at 45·k − 90 degrees, k used unreduced.
//
// The same for an open folder's rows (ArrangeLayout+Fan.cpp): each petal's main point and its
// alternative's anchor, leg, entrance and drawn points, relative to the ring's frame centre.

#include <optional>

#include "KestramondCore/arrange/ArrangeFanContext.h"
#include "KestramondCore/arrange/ArrangeFanRow.h"
#include "KestramondCore/arrange/ArrangeFanRowPlaced.h"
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

    // Open folder row `i`. The petal's main point comes without the hand offset; the held
    // alternative's drawn point includes it.
    static ArrangeFanRowPlaced placeFanRow(const ArrangeFanContext& context, int i,
                                           const ArrangeFanRow& row);
    // The `main` that `placeFanRow` gives, alone: none for a row beyond the folder's seats.
    static std::optional<platform::Point> fanMain(const ArrangeFanContext& context, int i,
                                                  const ArrangeFanRow& row);
    // The shelf point of seat k: one pill plus 30 points beyond the seat (or beyond the main
    // pill travelling onto it this frame).
    static platform::Point fanShelfPoint(const ArrangeFanContext& context, int k);
    // The shelf seat an alternative uses: its row's seat while it rides, else the seat it is
    // previewed at, else its own seat when within the folder, else the row index.
    static int fanAltShelfOrd(std::optional<int> slot, std::optional<int> shelfPreviewRow,
                              int rowSeat, int count, int row);

private:
    static platform::Point rootMain(const ArrangeRootContext& context, int i,
                                    const ArrangeRootState::Row& row,
                                    std::optional<platform::Point>& coupleTarget);
    static std::optional<platform::Point> heldAltAnchor(const ArrangeRootContext& context, int i,
                                                        const ArrangeRootState::Row& row);
};

}  // namespace kestramond
