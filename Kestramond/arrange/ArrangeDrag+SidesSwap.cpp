// The sides swap under the hand: a main pill dragged onto its own row's shelf spot (or its
// alternative onto its own seat) swaps sides at once, mid-drag, and the drag goes on with the
// held pill re-grabbed in its new role without a visible jump. A latch takes the swap back when
// the hand leaves the seat; a drag that ends elsewhere takes back everything it saved.

#include <algorithm>
#include <memory>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/ArrangeSurfaceSpec.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/Probes.h"
#include "Kestramond/session/ArrangeDragState.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingMetrics.h"
#include "KestramondCore/arrange/ArrangeMotion.h"
#include "KestramondCore/arrange/SwapUnderHand.h"
#include "KestramondCore/layout/SatelliteGeometry.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

namespace {

// A screen point (y up) moved by a view offset (y down).
platform::Point swapMoved(platform::Point p, platform::Size offset) {
    // The two axes differ in sign, so an offset of (10, 5) takes the point (100, 200) to (110,
    // 195): right by ten and down by five on a screen whose y grows upward.
    return {p.x + offset.width, p.y - offset.height};
}

// Where the held pill sits after the swap: the index is a place in the list, not a seat, and
// asMain tells which side of that row it is on.
struct SwapFound {
    int index = 0;
    bool asMain = true;
};

// The first row whose main (then, in a second pass, whose alternative) has the id.
std::optional<SwapFound> swapFindHeld(const std::vector<SliceConfig>& rows,
                                      const platform::Uuid& id) {
    // Mains are searched through the whole list before the alternatives, so a main with this id
    // wins even over a match on the alternative side of an earlier row.
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i].id == id) return SwapFound{static_cast<int>(i), true};
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (const std::optional<SliceConfig> alt = rows[i].altAction(); alt && alt->id == id)
            return SwapFound{static_cast<int>(i), false};
    return std::nullopt;
}

}  // namespace

// Works in a fixed order: measure how both pills are drawn, let the engine commit the swap, clear
// the preview state, find the held pill in the new list, then rewrite press point, hand offset and
// drag role together. The measuring has to come first, because after the commit the seats and
// offsets describe the new arrangement and the old drawn places can't be recovered.
void ArrangeDrag::arrangeSwapUnderHand(ArrangeSurface surface, int seat, const SatHover::Op& op,
                                       platform::Point cursor, const platform::Uuid& heldID) {
    if (!model()) return;
    KestramondModel& m = *model();
    ArrangeDragState& d = dragState_;
    ArrangeMotion& motion = ArrangeMotion::shared();
    const bool root = surface == ArrangeSurface::root;
    // The rows are copied, so the search result and the ids taken from it don't depend on the live
    // list, which the swap below rewrites.
    const std::vector<SliceConfig> rows = root ? m.slices.peek() : m.satelliteSlices.peek();
    const auto found = std::find_if(rows.begin(), rows.end(), [&heldID](const SliceConfig& row) {
        const std::optional<SliceConfig> alt = row.altAction();
        return row.id == heldID || (alt && alt->id == heldID);
    });
    if (found == rows.end()) return;
    const std::optional<SliceConfig> alt = found->altAction();
    if (!alt) return;
    // A list index, which the folder's point lookups take; the root lookups take the seat instead.
    // The two differ once a row has left a gap, for example the row at index 1 on seat 2.
    const int f = static_cast<int>(found - rows.begin());
    const bool heldWasAlt = alt->id == heldID;
    const platform::Uuid partnerID = heldWasAlt ? found->id : alt->id;

    // The row as drawn before the swap.
    const std::optional<platform::Point> mainPoint =
        root ? arrangeMode().slotScreenPoint(seat)
             : ringFolders().satellitePillScreenPoint(f, std::nullopt, std::nullopt);
    const std::optional<platform::Point> shelfPoint = arrangeMode().arrangeShelfScreenPoint(
        surface, root ? seat : ringFolders().satAltShelfOrdinal(f));
    const platform::Size hand = m.hand.offset();
    const std::optional<platform::Point> centre = arrangeMode().arrangeSpec(surface).centrePoint();
    const double pill = ConfigManager::shared().config().appearance.pillSize;
    // The resting place of the held pill's old role. Adding the hand's offset to it gives the
    // place where the user sees the pill now.
    const std::optional<platform::Point> heldBase = heldWasAlt ? shelfPoint : mainPoint;
    const std::optional<platform::Point> heldDrawn =
        heldBase ? std::optional<platform::Point>(swapMoved(*heldBase, hand)) : std::nullopt;
    // The partner's drawn place depends on its role: a main rests on its petal, a linked
    // alternative (one without a slot) rides along with the held main, and a parked one stays on
    // its shelf spot.
    std::optional<platform::Point> partnerDrawn;
    if (heldWasAlt)
        partnerDrawn = mainPoint;
    else if (heldDrawn && centre && !alt->slot)
        partnerDrawn = ShelfGeometry::ridePoint(*heldDrawn, *centre, pill);
    else
        partnerDrawn = shelfPoint;
    // A partner that is still gliding or making way is drawn off its base point, so both running
    // offsets are added; otherwise its new glide would start from a place it isn't at.
    if (partnerDrawn) {
        const platform::Size settle = motion.settleOffset(surface, partnerID);
        const platform::Size way = motion.makeWayOffset(surface, partnerID);
        partnerDrawn =
            swapMoved(*partnerDrawn, {settle.width + way.width, settle.height + way.height});
    }
    // Has to be read before the commit, as the formation offset further down is measured from this
    // old place.
    const std::optional<platform::Point> couplePoint =
        root ? coupleDrawnScreen(seat) : std::nullopt;

    // The engine runs the operation on its own list and reports whether it took. On a refusal the
    // method leaves before touching the drag state, so the drag goes on in its old role.
    const bool ok = arrangeMode().arrangeEngine(
        surface, false, false, [&op](std::vector<SliceConfig>& list, int slotCount) {
            return SatHover::apply(op, list, slotCount, std::nullopt, std::nullopt, std::nullopt);
        });
    if (!ok) {
        DebugLog::write([seat] {
            return "[ARRANGE] mid-drag sides swap REFUSED at seat " + std::to_string(seat);
        });
        return;
    }

    // From here on the swap is real and must be recorded so that it can be undone. The count works
    // by parity: after one swap the sides are changed, after two they are back, and
    // releaseSwapLatch takes back nothing on an even count.
    d.swapCommittedUnderHand = true;
    ++d.dragSidesSwaps;
    d.dragSidesSwapLast = SidesSwapMade{seat, op, heldID};
    d.swapPreviewSpent = seat;
    d.arrangeTickLast.erase(surface);
    // The targets are copied before the preview is cleared, since the clearing below may drop
    // them.
    const std::optional<int> sliceTarget = m.arrangeSliceTarget.peek();
    const std::optional<int> innerTarget = m.arrangeInnerTarget.peek();
    const std::optional<int> outerTarget = m.arrangeOuterTarget.peek();
    // The markers shown before the swap stay up rather than flicker off.
    const auto restoreMarkers = [&] {
        platform::ui::withAnimation(std::nullopt, [&] {
            // If one of the three markers is already set by the time this runs, the newer state
            // wins and the old markers are not written over it.
            if (m.arrangeSliceTarget.peek() || m.arrangeInnerTarget.peek() ||
                m.arrangeOuterTarget.peek())
                return;
            writeChanged(m.arrangeSliceTarget, sliceTarget);
            writeChanged(m.arrangeInnerTarget, innerTarget);
            writeChanged(m.arrangeOuterTarget, outerTarget);
        });
    };

    // The two surfaces keep their live preview in different fields, so each has its own clearing.
    // It runs before the new role is written, so that a preview made for the old role doesn't move
    // pills in the new one.
    if (!root) {
        clearSatDragLive(true);
    } else {
        d.satAltPreviewTarget.reset();
        arrangeClearMarkers();
        platform::ui::withAnimation(std::nullopt, [&m] {
            writeChanged(m.arrangePreview, std::nullopt);
            writeChanged(m.altDragOriginPin, std::nullopt);
        });
    }
    motion.clearMakeWay(surface);
    platform::ui::withAnimation(std::nullopt,
                                [&m] { writeChanged(m.satPreviewHeldSeat, std::nullopt); });
    // Preview targets remembered from the old role would otherwise be compared with targets of the
    // new one on later moves.
    d.satAltInnerSimPublished = false;
    d.satAltPreviewTarget.reset();
    d.satPetalPreviewTarget.reset();
    d.lastCellGateTarget.reset();

    // Read again after the commit, because the swap may have changed which row holds the pill; the
    // earlier index must not be used past this point.
    const std::vector<SliceConfig> now = root ? m.slices.peek() : m.satelliteSlices.peek();
    const std::optional<SwapFound> held = swapFindHeld(now, heldID);
    // Without a row there is nothing to grab again, so the press point and the drag indices stay
    // as they were and the latch is not set.
    if (!held) {
        DebugLog::write("[ARRANGE] mid-drag sides swap: the held pill vanished — drag ends");
        restoreMarkers();
        return;
    }
    const int o = held->index;
    const bool nowMain = held->asMain;

    // The hand offset the held pill needs in its new role. It is worked out only when both ends of
    // the swap have a screen point.
    platform::Size regrab;
    if (mainPoint && shelfPoint) {
        // The held pill gets a zero offset of its own, as a settle when it is now a main and as
        // make-way when it is now an alternative, because its place under the hand comes from the
        // re-grab offset alone.
        if (nowMain)
            motion.beginSettle(surface, heldID, platform::Size());
        else
            motion.rebaseMakeWay(surface, heldID, platform::Size());
        // On the root ring a drawn couple moves as a formation. The offset is the gap between the
        // partner's old drawn place and its spot beside the held pill, with y turned round for the
        // view, so the partner starts where it was seen.
        if (root && couplePoint && heldDrawn) {
            const std::optional<platform::Point> place =
                nowMain ? arrangeMode().slotScreenPoint(seat)
                        : arrangeMode().arrangeShelfScreenPoint(ArrangeSurface::root, seat);
            if (place && centre) {
                const platform::Point spot =
                    ShelfGeometry::partnerSpot(*heldDrawn, nowMain, *centre, pill);
                motion.coupleSet(ArrangeSurface::root, ArrangeMotion::CoupleMode::formation,
                                 nowMain, {couplePoint->x - spot.x, -(couplePoint->y - spot.y)});
            }
        }
        // The partner's new place is the side the held pill gave up: the shelf spot if the held
        // pill is now the main, the petal if it is now the alternative. A linked partner has no
        // shelf spot of its own and goes to the riding point instead.
        platform::Point target = nowMain ? *shelfPoint : *mainPoint;
        if (nowMain) {
            const std::optional<SliceConfig> rides = now[static_cast<std::size_t>(o)].altAction();
            if (rides && !rides->slot && heldDrawn && centre)
                target = ShelfGeometry::ridePoint(*heldDrawn, *centre, pill);
        }
        // Skipped for a root couple, whose partner is already placed by the formation offset; a
        // settle as well would count the move twice.
        if (!root || !couplePoint) {
            // The partner glides from where it was drawn to its new place.
            const platform::Point old =
                partnerDrawn ? *partnerDrawn : (heldWasAlt ? *mainPoint : *shelfPoint);
            // The offset leads back from the new place to the old one: from (100, 200) to a target
            // at (100, 260) it is (0, 60), and 260 less 60 gives 200 again, so the glide starts
            // without a jump.
            motion.beginSettle(surface, partnerID, {old.x - target.x, target.y - old.y});
        }
        // The held pill stays exactly where it is drawn.
        const platform::Point oldBase = heldWasAlt ? *shelfPoint : *mainPoint;
        const platform::Point newBase = nowMain ? *mainPoint : *shelfPoint;
        // Takes the shift between the bases out of the hand's offset. Say a main at (100, 200) is
        // drawn at y 255 by an offset of -55 and its new base is (100, 260): the height becomes
        // -55 + 60 = 5, and 260 less 5 is 255 again.
        regrab = {hand.width - (newBase.x - oldBase.x), hand.height + (newBase.y - oldBase.y)};
    }

    // The press point is moved so that the distance from it to the cursor equals the new offset.
    // With the cursor at (100, 255) and an offset of (0, 5) it lands on (100, 260). Left at the
    // old press point, the next move would measure the old offset and the pill would jump.
    const platform::Point press(cursor.x - regrab.width, cursor.y + regrab.height);
    d.editPressPoint = press;
    HotkeyManager::editPressPointSet = true;
    m.hand.pressPoint = ringHand().viewPoint(press);

    if (!root) {
        std::optional<platform::Point> anchor;
        // With no bloom on screen the anchor stays empty and is written as such.
        if (const std::optional<RingFolders::BloomScreen> bloom =
                ringFolders().satBloomScreen(std::nullopt, std::nullopt, std::nullopt)) {
            const std::vector<platform::Point>& petals = bloom->g.petalCenters;
            const int count = static_cast<int>(petals.size());
            if (nowMain) {
                // A row without a seat (negative) falls back to the bloom's centre; a seat beyond
                // the drawn petals leaves the anchor empty.
                const int s = ringFolders().satRowSeat(o);
                if (s < count)
                    anchor = s >= 0 ? petals[static_cast<std::size_t>(s)] : bloom->g.center;
            } else if (o < count) {
                const int s = ringFolders().satRowSeat(o);
                const platform::Point c =
                    s >= 0 && s < count ? petals[static_cast<std::size_t>(s)] : bloom->g.center;
                // An alternative is anchored outside its petal, on the line from the centre
                // through it. The lower bound avoids a division by zero when the petal point is
                // the centre itself; the direction is then zero and the anchor stays at the
                // centre.
                const double length = std::max(c.distance(bloom->g.center), 0.001);
                anchor = c + (c - bloom->g.center) / length * (pill + 30);
            }
        }
        // Exactly one of the two press indices is set, because the held pill has one role at a
        // time; the old role's index has to go or the drag would count as both.
        if (nowMain) {
            d.editPressSatAltIndex.reset();
            d.editPressSatIndex = o;
        } else {
            d.editPressSatIndex.reset();
            d.editPressSatAltIndex = o;
        }
        // Offset and role change in one update without animation. Apart, a frame could show the
        // new base with the old offset, and animated, the held pill would slide away from the
        // cursor.
        platform::ui::withAnimation(std::nullopt, [&] {
            m.hand.offset = regrab;
            const std::optional<int> index = o;
            const std::optional<platform::Uuid> id = heldID;
            writeChanged(m.editDragSatAltIndex, nowMain ? std::nullopt : index);
            writeChanged(m.editDragSatAltID, nowMain ? std::nullopt : id);
            writeChanged(m.editDragSatIndex, nowMain ? index : std::nullopt);
            writeChanged(m.editDragSatID, nowMain ? id : std::nullopt);
            writeChanged(m.editDragSatFrozenAnchor, anchor);
        });
    } else {
        // The compass lane takes no fixed seat table, so the drag there goes on without a base
        // table.
        const std::optional<std::vector<int>> table = session().lane() == TriggerStep::Lane::compass
                                                          ? std::nullopt
                                                          : RingMetrics::fixedSlotTable;
        d.editDragBaseTable = table;
        baseSlotTable_ = table;
        // An alternative leaves no petal behind, so a source slot exists only while the held pill
        // is the main. The state and the member copy are kept equal.
        d.editDragSourceSlot = nowMain ? std::optional<int>(seat) : std::nullopt;
        dragSourceSlot_ = d.editDragSourceSlot;
        if (nowMain) {
            d.editPressAltIndex.reset();
            d.editPressPillIndex = o;
        } else {
            d.editPressPillIndex.reset();
            d.editPressAltIndex = o;
        }
        platform::ui::withAnimation(std::nullopt, [&] {
            const std::optional<int> index = o;
            writeChanged(m.editDragAltIndex, nowMain ? std::nullopt : index);
            writeChanged(m.editDragIndex, nowMain ? index : std::nullopt);
            m.hand.offset = regrab;
            // A re-grabbed alternative is pinned to its seat; a main pill clears any pin.
            if (nowMain)
                writeChanged(m.altDragOriginPin, std::nullopt);
            else
                writeChanged(m.altDragOriginPin,
                             std::unordered_map<platform::Uuid, int>{{heldID, seat}});
        });
    }

    // The latch is set after the paths that give up, so it stands for a swap whose re-grab went
    // through. arrangeDecision reads it to make the way back harder, and releaseSwapLatch to tell
    // when the hand has left.
    d.swapUnderHandSeat = seat;
    const std::string role = nowMain ? "main" : "⌥";
    DebugLog::write([&] {
        return "[DRAG] REGRAB after sides swap: " + role + " row=" + std::to_string(o) +
               " seat=" + std::to_string(seat);
    });
    Probes::dragTraceBegin("REGRAB " + role + " row=" + std::to_string(o) +
                     " (sides swap under the hand)");
    restoreMarkers();
}

// Returns what undoSidesSwap reports if a swap has to be taken back, and false in the other cases:
// no latch, the hand still at the seat, or nothing left to undo.
bool ArrangeDrag::releaseSwapLatch(ArrangeSurface surface, std::optional<int> petal,
                                   double petalDist, std::optional<int> shelf, double shelfDist,
                                   platform::Point cursor) {
    ArrangeDragState& d = dragState_;
    if (!d.swapUnderHandSeat) return false;
    const int latched = *d.swapUnderHandSeat;
    // The same 1.2 pill sizes that rootMainDecision uses as its threshold; a pill of 50 gives a
    // reach of 60.
    const double reach = 1.2 * ConfigManager::shared().config().appearance.pillSize;
    if (!SwapUnderHand::handLeft(latched, petal, petalDist, shelf, shelfDist, reach)) return false;
    // The latch is dropped before the undo and even when no undo follows, since the hand has left
    // the seat either way.
    d.swapUnderHandSeat.reset();
    // An even count means the sides are already back as they began. A last swap made at another
    // seat is not this latch's to undo.
    if (!d.dragSidesSwapLast || d.dragSidesSwaps % 2 == 0 || d.dragSidesSwapLast->seat != latched)
        return false;
    return undoSidesSwap(surface, cursor, "the hand moved on from seat " + std::to_string(latched));
}

}  // namespace kestramond
