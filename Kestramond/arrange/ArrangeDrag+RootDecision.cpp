// The root ring's adapter to the arrange engine for a held main pill, and the loose-pill trade of
// two root pills by list index.

#include <limits>
#include <utility>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/ArrangeSurfaceSpec.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingMetrics.h"
#include "KestramondCore/arrange/SatHover.h"

namespace kestramond {

bool ArrangeDrag::linkedAt(int seat) const {
    const std::optional<SliceConfig> row = rootRowSlice(seat);
    if (!row) return false;
    const std::optional<SliceConfig> alt = row->altAction();
    return alt && !alt->slot;
}

// Writes nothing but `springHeldTake`, which an early return leaves as it was.
SatHover::Decision ArrangeDrag::rootMainDecision(int src, std::optional<int> target,
                                                 double targetDist, std::optional<int> shelf,
                                                 double shelfDist, bool atShelfRadius) {
    if (!model() || !RingMetrics::fixedSlotTable || session().lane() == TriggerStep::Lane::compass)
        return SatHover::Decision::nothing();
    const double far = std::numeric_limits<double>::infinity();
    const std::optional<SliceConfig> row = rootRowSlice(src);
    SatHover::Candidates c;
    c.petalOrd = target;
    c.petalDist = target ? targetDist : far;
    c.shelfOrd = shelf;
    c.shelfDist = shelf ? shelfDist : far;
    c.atShelfRadius = atShelfRadius;
    c.shelfReach = arrangeMode().arrangeSpec(ArrangeSurface::root).shelfReach();
    c.newSliceOpen = false;
    c.newSliceAtStart = false;
    c.newSliceDist = far;
    // The own shelf's reach, the penalty after a swap under the hand and the home kept are the
    // root rules of `arrangeDecision`.
    const double p = ConfigManager::shared().config().appearance.pillSize;
    return arrangeDecision(ArrangeSurface::root, SatHover::Held::main(src), linkedAt(src),
                           row && row->altAction(), c, 1.2 * p);
}

void ArrangeDrag::swapLivePositions(int a, int b) {
    const std::optional<LayerRef> ref = arrangeMode().currentEditRef();
    if (!ref) return;
    std::vector<SliceConfig> pills = arrangeMode().ringSlices(*ref);
    const int n = static_cast<int>(pills.size());
    if (a < 0 || b < 0 || a >= n || b >= n) return;
    std::swap(pills[static_cast<std::size_t>(a)], pills[static_cast<std::size_t>(b)]);
    arrangeMode().writeRingSlices(*ref, std::move(pills));
    if (!model()) return;
    KestramondModel& m = *model();
    publishReorder([&] {
        std::vector<SliceConfig> shown = m.slices.peek();
        const int count = static_cast<int>(shown.size());
        if (a >= count || b >= count) return;
        std::swap(shown[static_cast<std::size_t>(a)], shown[static_cast<std::size_t>(b)]);
        m.slices = shown;
    });
}

}  // namespace kestramond
