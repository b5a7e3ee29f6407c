// The open folder's ghost seat, the empty seat where a new pill can be added, dragged onto a
// petal: the petal trades places with the empty seat, the petals between shifting by one. And
// the picture every arrange hover publishes: where each pill would sit after a candidate edit.

#include <algorithm>
#include <memory>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/ArrangeSurfaceSpec.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/ArrangeDragState.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingMetrics.h"
#include "KestramondCore/arrange/DualList.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

namespace {

// Previews and commits the trade between an empty folder seat and a petal. The hover finds the
// petal under the cursor, turns the ghost's ordinal into a real free seat and has
// arrangeHoverSeats run the rotation on its own rows, then publishes the picture. The drop calls
// the hover first, looks the petal up by id and runs the same kind of rotation through the arrange
// engine. satPetalPreviewTarget remembers which petal is previewed, so a resting cursor publishes
// nothing new.
constexpr int kGhostFolderSeats = 7;

// The seats no pill occupies, in increasing order.
std::vector<int> ghostFreeSeats(const std::vector<SliceConfig>& rows, int slotCount) {
    // With rows in seats 0, 2 and 3 of seven, the free seats come out as 1, 4, 5 and 6.
    const std::vector<int> table = DualList::slotTable(rows, slotCount);
    std::vector<int> free;
    for (int seat = 0; seat < slotCount; ++seat)
        if (std::find(table.begin(), table.end(), seat) == table.end()) free.push_back(seat);
    return free;
}

// The free seat a ghost ordinal stands for: the (ghost − count)-th, the last one past the end;
// none for no free seat or a ghost below the count.
std::optional<int> ghostDestination(const std::vector<int>& free, int ghost, int count) {
    // Ghost ordinals carry on after the pills. With three pills and free seats {1, 4, 5, 6}, ghost
    // 3 gives k = 0 and seat 1, ghost 4 gives seat 4, and ghost 9 is held to the last one, seat 6.
    const int k = ghost - count;
    if (free.empty() || k < 0) return std::nullopt;
    return free[static_cast<std::size_t>(std::min(k, static_cast<int>(free.size()) - 1))];
}

}  // namespace

// Publishes only when the petal under the cursor changes: the same petal again returns early, and
// leaving the petals clears the picture once.
void ArrangeDrag::satGhostHover(platform::Point cursor, int ghost) {
    if (!model()) return;
    KestramondModel& m = *model();
    const std::vector<SliceConfig>& rows = m.satelliteSlices.peek();
    const int n = static_cast<int>(rows.size());
    const double p = ConfigManager::shared().config().appearance.pillSize;
    const DropTargets targets = arrangeDropTargets(ArrangeSurface::satellite, cursor, false);
    // Ordinals from n upward are not petals, so only lower ones count. At a pill size of 60 the
    // petal's centre must be within 51 points.
    const bool counts = targets.main && targets.main->ord != ghost && targets.main->d <= 0.85 * p &&
                        targets.main->ord < n;
    std::optional<SatSeatMap> preview;
    if (counts) {
        const int ord = targets.main->ord;
        if (dragState_.satPetalPreviewTarget == ord) return;
        dragState_.satPetalPreviewTarget = ord;
        const std::vector<int> table = DualList::slotTable(rows, kGhostFolderSeats);
        const std::optional<int> to =
            ghostDestination(ghostFreeSeats(rows, kGhostFolderSeats), ghost, n);
        // With no free seat to move to, the preview stays empty, and publishing it below still
        // removes the picture of the petal before.
        if (to && ord < static_cast<int>(table.size()))
            preview =
                arrangeHoverSeats(ArrangeSurface::satellite,
                                  SatHover::Op::rotate(table[static_cast<std::size_t>(ord)], *to),
                                  std::nullopt, std::nullopt, AltEntries::parkedOnly, {});
    } else {
        if (!dragState_.satPetalPreviewTarget) return;
        dragState_.satPetalPreviewTarget.reset();
    }
    // Both values go out in one publish, so the new picture is never shown with the old start
    // shift.
    publishReorder([&] {
        writeChanged(m.arrangePreview, preview);
        writeChanged(m.satStartShiftOrds, std::nullopt);
    });
}

void ArrangeDrag::satGhostDrop(int from, platform::Point at) {
    // The preview first matches the drop.
    satGhostHover(at, from);
    if (!model()) return;
    KestramondModel& m = *model();
    // A copy, unlike the hover's reference, so the rows and the count n stay as they were before
    // the engine edits the list.
    const std::vector<SliceConfig> rows = m.satelliteSlices.peek();
    const int n = static_cast<int>(rows.size());
    const double p = ConfigManager::shared().config().appearance.pillSize;
    const DropTargets targets = arrangeDropTargets(ArrangeSurface::satellite, at, false);
    // The release reaches further than the hover: 1.2 pill sizes against 0.85, or 72 points
    // against 51 at a size of 60.
    const bool hits = targets.main && targets.main->d <= 1.2 * p && targets.main->ord != from &&
                      targets.main->ord < n;
    std::optional<platform::Uuid> petal;
    if (hits) {
        // The first row whose seat matches the target gives its id. The id, not the row number, is
        // carried into the engine, where the petal is looked up again in the list being edited.
        const std::vector<int> seats = RingMetrics::satSeatTable(rows);
        for (std::size_t i = 0; i < rows.size() && i < seats.size() && !petal; ++i)
            if (seats[i] == targets.main->ord) petal = rows[i].id;
    }
    // A target below the count whose seat holds no petal ends as a miss.
    if (!petal) {
        clearSatDragLive(false);
        arrangeMark("empty seat → nothing · missed", std::nullopt);
        DebugLog::write("[ARRANGE] sat ghost drop missed — snap back");
        return;
    }
    const platform::Uuid id = *petal;
    // The edit returns false when the petal is no longer in the list or no seat is free; a refused
    // trade then ends in the snap back below.
    const bool ok = arrangeMode().arrangeEngine(
        ArrangeSurface::satellite, false, true,
        [this, id, from, n](std::vector<SliceConfig>& list, int slotCount) {
            const std::optional<int> fromSeat = satRow(id, list, slotCount);
            if (!fromSeat) return false;
            // Free seats are worked out again from the engine's own list and slot count, while n
            // remains the count from which the ghost's ordinal was numbered.
            const std::optional<int> to =
                ghostDestination(ghostFreeSeats(list, slotCount), from, n);
            if (!to) return false;
            DebugLog::write([&] {
                return "[ARRANGE] sat ghost " + std::to_string(from) + " ⇄ petal " +
                       std::to_string(*fromSeat) + " (engine rotate → " + std::to_string(*to) +
                       ", R7 absorb)";
            });
            arrangeMark("empty seat ⇄ petal · trade", std::nullopt);
            return DualList::rotate(list, slotCount, *fromSeat, *to, false, std::nullopt);
        });
    clearSatDragLive(ok);
    if (!ok) {
        DebugLog::write("[ARRANGE] sat ghost trade refused — snap back");
        return;
    }
    // The ghost marker and the hand's offset are cleared together and without animation, so the
    // traded seat does not glide back from the cursor.
    platform::ui::withAnimation(std::nullopt, [&m] {
        writeChanged(m.editDragSatGhost, std::nullopt);
        m.hand.offset = platform::Size();
    });
}

// Builds the picture of seats after a candidate edit by applying it to a separate set of rows, so
// trying an edit leaves the model's rows alone. Returns nothing when the surface has no rows or
// the edit cannot be applied.
std::optional<ArrangeDrag::SatSeatMap> ArrangeDrag::arrangeHoverSeats(
    ArrangeSurface surface, const SatHover::Op& op, const std::optional<platform::Uuid>& draggedID,
    const std::optional<platform::Uuid>& heldID, AltEntries altEntries,
    const std::unordered_map<platform::Uuid, std::optional<SatSeat>>& pins) {
    const ArrangeMode::ArrangeSurfaceSpec spec = arrangeMode().arrangeSpec(surface);
    std::optional<std::vector<SliceConfig>> rows = arrangeHoverRows(surface);
    if (!rows) return std::nullopt;
    if (!SatHover::apply(op, *rows, spec.slotCount, std::nullopt, draggedID,
                         dragState_.arrangeHandCameFrom))
        return std::nullopt;
    // Settling comes before the slot table is read, since the picture must show the rows as they
    // end up.
    spec.settlePreview(*rows);
    const std::vector<int> table = DualList::slotTable(*rows, spec.slotCount);
    SatSeatMap picture;
    for (std::size_t i = 0; i < rows->size(); ++i) {
        const SliceConfig& row = (*rows)[i];
        // On a surface that closes its holes the row's position is its seat; otherwise its slot
        // is. With a table of {0, 2, 5} the third row is drawn at 2 in the first case and at 5 in
        // the second.
        const int seat = spec.compactsHoles || i >= table.size() ? static_cast<int>(i) : table[i];
        picture[row.id] = SatSeat{seat, false};
        const std::optional<SliceConfig> alt = row.altAction();
        if (!alt) continue;
        // In the all mode a linked alt is listed too, at its host's seat. The other mode lists
        // only alts with their own slot.
        if (altEntries == AltEntries::all) {
            picture[alt->id] = SatSeat{alt->slot.value_or(seat), true};
        } else if (alt->slot) {
            int shelf = *alt->slot;
            // Once holes are closed, a slot number no longer names a drawn seat, so the alt takes
            // the position of the row sharing its slot: slot 5 held by the third row gives 2. If
            // no row has that slot, the alt stays by its host.
            if (spec.compactsHoles) {
                const auto host =
                    std::find_if(rows->begin(), rows->end(),
                                 [&alt](const SliceConfig& r) { return r.slot == alt->slot; });
                shelf = host == rows->end() ? seat : static_cast<int>(host - rows->begin());
            }
            picture[alt->id] = SatSeat{shelf, true};
        }
    }
    return SatHover::holdBack(std::move(picture), heldID, pins);
}

}  // namespace kestramond
