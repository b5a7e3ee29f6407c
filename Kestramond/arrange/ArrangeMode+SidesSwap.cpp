// The sides swap under the hand: a main pill dragged onto its own row's shelf spot (or its
// alternative onto its own seat) swaps sides at once, mid-drag, and the drag goes on with the
// held pill re-grabbed in its new role without a visible jump. A latch takes the swap back when
// the hand leaves the seat; a drag that ends elsewhere takes back everything it saved.

#include <algorithm>
#include <memory>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/ArrangeSnapshot.h"
#include "Kestramond/arrange/ArrangeSurfaceSpec.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/arrange/ArrangeMotion.h"
#include "KestramondCore/arrange/SwapUnderHand.h"
#include "KestramondCore/layout/SatelliteGeometry.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

void ArrangeMode::takeBackDragSaves(const std::string& tag, std::function<void()> then) {
    ArrangeUndoState& undo = arrangeHistory_;
    const int n = undo.arrangeUndoPushSerial - undo.dragUndoSerial;
    if (n <= 0 || undo.arrangeUndoStack.size() < static_cast<std::size_t>(n)) {
        if (then) platform::MainQueue::async(std::move(then));
        return;
    }
    // The step before the drag's first save.
    const ArrangeSnapshot snapshot =
        undo.arrangeUndoStack[undo.arrangeUndoStack.size() - static_cast<std::size_t>(n)];
    undo.arrangeUndoStack.resize(undo.arrangeUndoStack.size() - static_cast<std::size_t>(n));
    arrangeDrag().setSwapCommittedUnderHand(false);
    undo.dragUndoSerial = undo.arrangeUndoPushSerial;
    DebugLog::write([&] {
        return "[ARRANGE] " + tag + ": the drag saved " + std::to_string(n) +
               " change(s) on the way (a sides swap) — taken back";
    });
    const std::weak_ptr<bool> alive = weakSelf();
    platform::MainQueue::async([this, alive, snapshot, tag, then = std::move(then)] {
        if (!alive.expired()) restoreArrange(snapshot, tag + " — the drag's saves taken back");
        if (then) then();
    });
}

}  // namespace kestramond
