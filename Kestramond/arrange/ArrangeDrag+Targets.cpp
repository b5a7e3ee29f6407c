// Between the pointer and the arrange engine's judge: the pointer measured against the seats and
// shelf seats of a surface, the decision built from the controller's state, the drop markers
// published, and the folder's seat helpers.

#include <algorithm>
#include <cmath>
#include <limits>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/ArrangeSurfaceSpec.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/session/ArrangeDragState.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/arrange/DualList.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

namespace {

// Stands for "no candidate": no finite threshold is reached by an infinite distance, so an absent
// target needs no special case in comparisons.
constexpr double kTargetsFar = std::numeric_limits<double>::infinity();
// The seat count used to look up a folder host's row in satAltDecision.
constexpr int kTargetsFolderSeats = 7;

// Read from the configuration at each call, so the distances built on it follow a change of the
// pill size.
double targetsPill() {
    return ConfigManager::shared().config().appearance.pillSize;
}

// The three row questions, the carry the held pill would take, then the engine's decision.
SatHover::Decision targetsDecide(ArrangeDrag& ring, const ArrangeMode::ArrangeSurfaceSpec& spec,
                                 const SatHover::Held& held, const SatHover::Candidates& candidates,
                                 double threshold, bool heldLinked, bool ownRowHasAlt,
                                 bool homeKept) {
    // A faceless placeholder counts as empty, so a row holding nothing else is free to take a
    // pill.
    const auto rowOccupied = [&spec](int row) {
        const std::optional<SliceConfig> pill = spec.rowSlice(row);
        return pill && !pill->isFaceless();
    };
    const auto rowIsFolder = [&spec](int row) {
        const std::optional<SliceConfig> pill = spec.rowSlice(row);
        return pill && pill->actionType == "submenu";
    };
    // Six children still leave room and seven are full; a row without a child list is not full.
    const auto rowFolderFull = [&spec](int row) {
        const std::optional<SliceConfig> pill = spec.rowSlice(row);
        return pill && pill->children && pill->children->size() > 6;
    };
    const auto ordToRow = [&spec](int ord) -> std::optional<int> { return spec.ordToRow(ord); };
    const auto rowIsLinkedCouple = [&spec](int row) { return spec.rowIsLinkedCouple(row); };

    // What the held pill would take along is worked out before the decision and handed to the
    // controller. It is written on every call, with an empty value when there is no carry, so an
    // earlier take doesn't linger.
    const std::optional<SatHover::Carry> carry =
        SatHover::carry(held, heldLinked, ownRowHasAlt, rowOccupied);
    ring.setSpringHeldTake(carry ? std::optional<SatHover::Take>(carry->take) : std::nullopt);
    // Folder mode lends the caller's threshold to the folder check as well; with the mode off that
    // distance is 0.
    const bool folderMode = ring.model() && ring.model()->arrangeFolderMode.peek();
    return SatHover::decide(held, candidates, threshold, spec.liveRowCount(), spec.slotCount,
                            heldLinked, spec.growable, ring.arrangeInserts(), ownRowHasAlt,
                            ordToRow, rowIsLinkedCouple, rowOccupied, folderMode ? threshold : 0,
                            rowIsFolder, rowFolderFull, homeKept, folderMode);
}

// The folder's candidates: the ghost seat is no petal but the new-slice spot.
SatHover::Candidates targetsFolderCandidates(const KestramondModel& m, int ghostOrd,
                                             const std::optional<ArrangeDrag::SeatDistance>& main,
                                             const std::optional<ArrangeDrag::SeatDistance>& shelf,
                                             bool atShelfRadius) {
    // A hidden ghost has the ordinal -1, which no measured seat can have, and the reveal flag is
    // checked besides. So the nearest seat is treated as the new-slice spot only while the ghost
    // is shown.
    const bool ghostHover = main && main->ord == ghostOrd && m.satRevealGhost.peek();
    SatHover::Candidates c;
    // If the ghost is nearest, the petal candidate stays unset and its distance goes to
    // newSliceDist below. Filling both would offer the same spot as a drop on a pill and as a new
    // slice.
    if (main && !ghostHover) {
        c.petalOrd = main->ord;
        c.petalDist = main->d;
    }
    if (shelf) {
        c.shelfOrd = shelf->ord;
        c.shelfDist = shelf->d;
    }
    c.atShelfRadius = atShelfRadius;
    // The folder sets no shelf reach, unlike the root ring, which passes the one from its surface
    // spec.
    c.shelfReach = std::nullopt;
    c.newSliceOpen = m.satRevealGhost.peek();
    c.newSliceAtStart = m.satRevealAtStart.peek();
    // With the ghost at ordinal 4 and the pointer 12 away from it, this is 12; with a real pill
    // nearest it is infinite and the new slice is out of reach.
    c.newSliceDist = ghostHover ? main->d : kTargetsFar;
    return c;
}

}  // namespace

// Finds the nearest seat and the nearest shelf spot independently, so the two may belong to
// different ordinals and one can be present without the other. The unnamed flag has no effect on
// the result.
ArrangeDrag::DropTargets ArrangeDrag::arrangeDropTargets(ArrangeSurface surface, platform::Point at,
                                                         bool) {
    const ArrangeMode::ArrangeSurfaceSpec spec = arrangeMode().arrangeSpec(surface);
    DropTargets out;
    const std::optional<platform::Point> centre = spec.centrePoint();
    // Without a centre there is nothing to measure the radius from, so both targets stay empty and
    // the radius flag keeps its default.
    if (!centre) return out;
    double farthest = 0;
    for (int i = 0; i < spec.slotCount; ++i) {
        // Ties keep the lower ordinal.
        if (const std::optional<platform::Point> seat = spec.seatPoint(i)) {
            // The outermost seat sets the ring's radius for the shelf test after the loop,
            // whichever seat is nearest to the pointer.
            farthest = std::max(farthest, seat->distance(*centre));
            const double d = seat->distance(at);
            if (!out.main || d < out.main->d) out.main = SeatDistance{i, d};
        }
        if (const std::optional<platform::Point> shelf = spec.shelfPoint(i)) {
            const double d = shelf->distance(at);
            if (!out.shelf || d < out.shelf->d) out.shelf = SeatDistance{i, d};
        }
    }
    // The pointer is at shelf radius once it is more than 0.55 of a pill beyond the outermost
    // seat: with seats at 200 and a pill of 50, past 227.5. If no seat has a point the farthest
    // distance stays 0 and the answer is false.
    out.atShelfRadius = farthest > 0 && at.distance(*centre) > farthest + 0.55 * targetsPill();
    return out;
}

// Adjusts the measured distances by the root ring's rules before the shared decision; for the
// folder the candidates pass through unchanged. The caller's candidates are copied, so its own
// measurements stay as they were.
SatHover::Decision ArrangeDrag::arrangeDecision(ArrangeSurface surface, const SatHover::Held& held,
                                                bool heldLinked, bool ownRowHasAlt,
                                                const SatHover::Candidates& candidates,
                                                double threshold) {
    using Kind = SatHover::Held::Kind;
    const ArrangeMode::ArrangeSurfaceSpec spec = arrangeMode().arrangeSpec(surface);
    const double p = targetsPill();
    const bool root = surface == ArrangeSurface::root;
    // An empty latch equals no row, so this holds only on the root ring, for a pill that is not a
    // newcomer and whose row is the one just swapped under the hand.
    const bool homeKept =
        root && held.kind != Kind::newcomer && dragState_.swapUnderHandSeat == held.row;
    SatHover::Candidates c = candidates;
    if (root) {
        // The held pill's own partner seat counts only close by.
        if (held.kind == Kind::alt && c.petalOrd == held.row && !(c.petalDist <= 0.6 * p))
            c.petalDist = kTargetsFar;
        // With a pill of 50 the own shelf spot counts up to a distance of 30; at 31 it becomes
        // infinite and other candidates can win.
        if (held.kind == Kind::main && c.shelfOrd == held.row && !(c.shelfDist <= 0.6 * p))
            c.shelfDist = kTargetsFar;
    }
    // Comes after the closeness test, which has to see the raw distance: with a pill of 50, a
    // distance of 30 passes and then becomes 42.5. The other way round, the own seat would drop
    // out beyond 17.5. A distance already made infinite stays so.
    if (homeKept) {
        // Going back over a swap just made under the hand takes a little more.
        if (held.kind == Kind::main && c.shelfOrd == held.row) c.shelfDist += 0.25 * p;
        if (held.kind == Kind::alt && c.petalOrd == held.row) c.petalDist += 0.25 * p;
    }
    return targetsDecide(*this, spec, held, c, threshold, heldLinked, ownRowHasAlt, homeKept);
}

// Judges a held main of the folder. Given measurements replace the fresh ones as a whole, so an
// empty measured petal means no petal rather than a fall back to the fresh one.
SatHover::Decision ArrangeDrag::satMainDecision(platform::Point cursor, int heldIndex,
                                                double threshold,
                                                const std::optional<MeasuredTargets>& measured) {
    if (!model()) return SatHover::Decision::nothing();
    const KestramondModel& m = *model();
    const std::vector<SliceConfig>& rows = m.satelliteSlices.peek();
    // The index comes from the running drag and the list may have changed since, so an index out
    // of range yields no decision.
    if (heldIndex < 0 || heldIndex >= static_cast<int>(rows.size()))
        return SatHover::Decision::nothing();
    const DropTargets fresh = arrangeDropTargets(ArrangeSurface::satellite, cursor, false);
    const std::optional<SeatDistance> main = measured ? measured->petal : fresh.main;
    const std::optional<SeatDistance> shelf = measured ? measured->shelf : fresh.shelf;

    const SliceConfig held = rows[static_cast<std::size_t>(heldIndex)];
    // The decision compares rows, not list indices, so the held pill's index is turned into its
    // seat first.
    const int heldRow = ringFolders().satRowSeat(heldIndex);
    const std::optional<SliceConfig> alt = held.altAction();
    // An alternative without a slot has no seat of its own and is linked to its host; one with a
    // slot is parked and stands apart.
    const bool linked = alt && !alt->slot;
    const bool ownRowHasAlt = alt.has_value();
    // The radius flag comes from the fresh measurement even when measured targets were handed in,
    // as those supply just the petal and the shelf.
    const SatHover::Candidates c =
        targetsFolderCandidates(m, satGhostOrdinal(), main, shelf, fresh.atShelfRadius);
    const ArrangeMode::ArrangeSurfaceSpec spec =
        arrangeMode().arrangeSpec(ArrangeSurface::satellite);
    return targetsDecide(*this, spec, SatHover::Held::main(heldRow), c, threshold, linked,
                         ownRowHasAlt, false);
}

// The counterpart of satMainDecision for a held alternative, which is found through its host's
// list index; a host that has lost its alternative yields no decision.
SatHover::Decision ArrangeDrag::satAltDecision(platform::Point cursor, int hostIndex,
                                               double threshold,
                                               const std::optional<MeasuredTargets>& measured) {
    if (!model()) return SatHover::Decision::nothing();
    const KestramondModel& m = *model();
    const std::vector<SliceConfig>& rows = m.satelliteSlices.peek();
    if (hostIndex < 0 || hostIndex >= static_cast<int>(rows.size()))
        return SatHover::Decision::nothing();
    const SliceConfig host = rows[static_cast<std::size_t>(hostIndex)];
    const std::optional<SliceConfig> alt = host.altAction();
    if (!alt) return SatHover::Decision::nothing();
    const DropTargets fresh = arrangeDropTargets(ArrangeSurface::satellite, cursor, false);
    const std::optional<SeatDistance> main = measured ? measured->petal : fresh.main;
    const std::optional<SeatDistance> shelf = measured ? measured->shelf : fresh.shelf;

    const bool linked = !alt->slot;
    // A parked alternative is held from its own slot, a linked one from its host's seat. With the
    // host at index 1 on seat 3, a linked alternative gives 3 and one parked on 5 gives 5; if the
    // host can't be found in the seat table, its list index stands in.
    const int heldRow =
        alt->slot ? *alt->slot : satRow(host.id, rows, kTargetsFolderSeats).value_or(hostIndex);
    const SatHover::Candidates c =
        targetsFolderCandidates(m, satGhostOrdinal(), main, shelf, fresh.atShelfRadius);
    const ArrangeMode::ArrangeSurfaceSpec spec =
        arrangeMode().arrangeSpec(ArrangeSurface::satellite);
    // The own row is known to have an alternative, since the held pill is that alternative, and
    // the folder has no home-kept rule.
    return targetsDecide(*this, spec, SatHover::Held::alt(heldRow, linked), c, threshold, linked,
                         true, false);
}

// The ghost's place among the drawn seats: -1 while hidden, 0 when it opens at the start, and
// otherwise one past the last pill, so 4 in a folder of four.
int ArrangeDrag::satGhostOrdinal() const {
    if (!model() || !model()->satRevealGhost.peek()) return -1;
    if (model()->satRevealAtStart.peek()) return 0;
    return static_cast<int>(model()->satelliteSlices.peek().size());
}

// Turns the marker's row into a drawn ordinal. A decision meant for publishArrangeMarkers must
// keep its rows, as that method converts them itself and a second conversion could point at
// another seat.
SatHover::Markers ArrangeDrag::satMarkersInOrdinals(const SatHover::Markers& markers) {
    if (markers.kind == SatHover::Markers::Kind::none) return markers;
    const ArrangeMode::ArrangeSurfaceSpec spec =
        arrangeMode().arrangeSpec(ArrangeSurface::satellite);
    SatHover::Markers out = markers;
    out.seat = spec.rowToOrd(markers.seat);
    return out;
}

// Builds the three targets from empty, so a decision without markers clears whatever was shown
// before.
void ArrangeDrag::publishArrangeMarkers(const SatHover::Decision& decision,
                                        ArrangeSurface surface) {
    if (!model()) return;
    KestramondModel& m = *model();
    const ArrangeMode::ArrangeSurfaceSpec spec = arrangeMode().arrangeSpec(surface);
    std::optional<int> inner;
    std::optional<int> outer;
    std::optional<int> slice;
    const SatHover::Markers& markers = decision.markers;
    // One marker lights a single side, the outer target for a shelf spot and the inner for a
    // petal; the other stays empty.
    if (markers.kind == SatHover::Markers::Kind::one)
        (markers.shelf ? outer : inner) = spec.rowToOrd(markers.seat);
    else if (markers.kind == SatHover::Markers::Kind::slice)
        slice = spec.rowToOrd(markers.seat);
    // Pointer moves often repeat the same decision, and leaving here spares the model an update
    // that would change nothing.
    if (inner == m.arrangeInnerTarget.peek() && outer == m.arrangeOuterTarget.peek() &&
        slice == m.arrangeSliceTarget.peek())
        return;
    // The three are written in one step without animation, so the old and the new marker aren't
    // shown side by side.
    platform::ui::withAnimation(std::nullopt, [&] {
        writeChanged(m.arrangeInnerTarget, inner);
        writeChanged(m.arrangeOuterTarget, outer);
        writeChanged(m.arrangeSliceTarget, slice);
    });
}

// The folder's rows come from the model as shown, the root's from the ring being edited, which is
// why the root gives nothing when no edit target is set.
std::optional<std::vector<SliceConfig>> ArrangeDrag::arrangeHoverRows(ArrangeSurface surface) {
    if (!model()) return std::nullopt;
    if (surface == ArrangeSurface::satellite) return model()->satelliteSlices.peek();
    const std::optional<LayerRef> ref = arrangeMode().currentEditRef();
    if (!ref) return std::nullopt;
    return arrangeMode().ringSlices(*ref);
}

// The table holds the seat for each list index. Only mains are compared, so the id of an
// alternative finds nothing; satAltDecision therefore asks with the host's id.
std::optional<int> ArrangeDrag::satRow(const platform::Uuid& of, const std::vector<SliceConfig>& in,
                                       int slotCount) {
    const std::vector<int> table = DualList::slotTable(in, slotCount);
    for (std::size_t i = 0; i < in.size() && i < table.size(); ++i)
        if (in[i].id == of) return table[i];
    return std::nullopt;
}

// Maps a ghost drawn after the real pills to a free seat, counting the free seats in ascending
// order. With pills on 0, 1, 3 and 4 of seven, the free ones are 2, 5 and 6, and ghost ordinal 4
// with four pills gives seat 2.
std::optional<int> ArrangeDrag::satFreeRow(int ghostOrd, int realCount,
                                           const std::vector<SliceConfig>& in, int slotCount) {
    const std::vector<int> table = DualList::slotTable(in, slotCount);
    std::vector<int> free;
    for (int seat = 0; seat < slotCount; ++seat)
        if (std::find(table.begin(), table.end(), seat) == table.end()) free.push_back(seat);
    const int k = ghostOrd - realCount;
    // A full folder has no seat to give, and an ordinal below the pill count, such as -1 for a
    // hidden ghost, is not a place after the pills.
    if (free.empty() || k < 0) return std::nullopt;
    // An ordinal past the last free seat is held to that seat: with 2, 5 and 6 free, a ghost five
    // places too far still gives 6 instead of reading beyond the list.
    return free[static_cast<std::size_t>(std::min(k, static_cast<int>(free.size()) - 1))];
}

}  // namespace kestramond
