// One pointer frame of a held alternative in arrange mode, on the root ring or the open folder:
// the pointer measured against the seats, the engine's decision, the sides-swap latch and the
// move tick, the cell gate (a clear aim at a main seat), the sides preview at the alternative's
// own seat, the trade preview onto another row, and the picture published to the view model.
// Pictures are rebuilt only when their target seat changes; log lines only when they change.

#include <cmath>
#include <limits>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/ArrangeSurfaceSpec.h"
#include "Kestramond/arrange/ArrangeText.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/log/Probes.h"
#include "Kestramond/session/ArrangeDragState.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/arrange/ArrangeMotion.h"

namespace kestramond {

namespace {

// The distance given for a seat that was not measured, so that it loses every comparison by
// nearness.
constexpr double kAltHoverFar = std::numeric_limits<double>::infinity();

// Prints seat@distance with the fraction cut off: seat 3 at 42.9 reads "3@42". The aim line is
// compared as text, so movement within one whole unit does not log again.
std::string altHoverCandidate(const std::optional<ArrangeDrag::SeatDistance>& c) {
    if (!c) return "nil";
    return std::to_string(c->ord) + "@" + std::to_string(static_cast<long>(c->d));
}

std::string altHoverOpt(const std::optional<int>& n) {
    return n ? std::to_string(*n) : std::string("nil");
}

}  // namespace

// The seat the alternate belongs to, shared by hover and drop so that both measure from the same
// home. On the root its own slot goes first, then the seat its row had in the drag's base table,
// then the row index itself. The index must not be negative, as only the upper bound is tested.
int ArrangeDrag::arrangeAltHome(ArrangeSurface surface, int index, const SliceConfig& alt) const {
    if (surface == ArrangeSurface::satellite) return ringFolders().satAltShelfOrdinal(index);
    if (alt.slot) return *alt.slot;
    const std::optional<std::vector<int>>& table = dragState_.editDragBaseTable;
    if (table && index < static_cast<int>(table->size()))
        return (*table)[static_cast<std::size_t>(index)];
    return index;
}

// Turns measured distances into the resolver's candidates. A side that was not measured keeps its
// default values, and the infinite distance keeps a new slice out of reach.
SatHover::Candidates ArrangeDrag::measuredCandidates(const DropTargets& targets) {
    SatHover::Candidates c;
    if (targets.main) {
        c.petalOrd = targets.main->ord;
        c.petalDist = targets.main->d;
    }
    if (targets.shelf) {
        c.shelfOrd = targets.shelf->ord;
        c.shelfDist = targets.shelf->d;
    }
    c.atShelfRadius = targets.atShelfRadius;
    c.newSliceDist = kAltHoverFar;
    return c;
}

// Publishes the seats to preview, the seat shown for the held pill and the origin pin, but only
// when something differs from what the model shows. Callers may therefore repeat the same picture
// on each frame without starting the reorder again.
void ArrangeDrag::publishAltHoverPicture(ArrangeSurface surface, std::optional<SatSeatMap> seats,
                                         const std::optional<SatSeat>& heldSeat,
                                         const std::optional<AltOriginPin>& originPin) {
    if (!model()) return;
    KestramondModel& m = *model();
    const bool root = surface == ArrangeSurface::root;
    const std::vector<SliceConfig>& rows = root ? m.slices.peek() : m.satelliteSlices.peek();
    // A linked alternative's main stays on the seat the alternative was picked up from.
    if (originPin && seats) {
        // Only the row carrying the pinned alternate is touched, and only when that alternate has
        // no slot: its entry is overwritten with the pinned seat, as a main.
        for (const SliceConfig& row : rows) {
            const std::optional<SliceConfig> alt = row.altAction();
            if (!alt || alt->id != originPin->first) continue;
            if (!alt->slot) (*seats)[row.id] = SatSeat{originPin->second, false};
            break;
        }
    }
    std::optional<std::unordered_map<platform::Uuid, int>> pins;
    if (originPin)
        pins = std::unordered_map<platform::Uuid, int>{{originPin->first, originPin->second}};

    // The surfaces differ in what else counts as a change. On the root a new pin does, while a
    // missing pin is ignored and leaves the published one standing; in a folder a leftover start
    // shift does, so that it gets removed.
    bool changed = seats != m.arrangePreview.peek() || heldSeat != m.satPreviewHeldSeat.peek();
    if (!changed) {
        if (root)
            changed = pins && pins != m.altDragOriginPin.peek();
        else
            changed = m.satStartShiftOrds.peek().has_value();
    }
    if (!changed) return;

    if (root) {
        if (pins) m.altDragOriginPin = pins;
        publishReorder([&] {
            m.arrangePreview = seats;
            m.satPreviewHeldSeat = heldSeat;
        });
        return;
    }
    publishReorder([&] {
        m.arrangePreview = seats;
        // Removed in the same update as the new seats, so the start shift is not drawn together
        // with them.
        if (m.satStartShiftOrds.peek()) m.satStartShiftOrds = std::nullopt;
        m.satPreviewHeldSeat = heldSeat;
    });
}

// The steps from 9 on are tried in order, and a step that claims the frame returns. The later ones
// thus rely on the earlier ones having declined, and moving one changes which preview wins.
// `index` is the host's row in the list being shown.
void ArrangeDrag::arrangeAltHover(ArrangeSurface surface, platform::Point cursor, int index) {
    using K = SatHover::Op::Kind;
    // 1. Guards.
    if (!model() || index < 0) return;
    KestramondModel& m = *model();
    ArrangeDragState& d = dragState_;
    ArrangeMotion& motion = ArrangeMotion::shared();
    const bool root = surface == ArrangeSurface::root;
    const std::vector<SliceConfig>& rows = root ? m.slices.peek() : m.satelliteSlices.peek();
    if (index >= static_cast<int>(rows.size())) return;
    const SliceConfig host = rows[static_cast<std::size_t>(index)];
    const std::optional<SliceConfig> alt = host.altAction();
    if (!alt) return;
    if (root && !panel()) return;
    // Without an open folder on screen there is no geometry to measure the pointer against.
    if (!root && !ringFolders().satBloomScreen(std::nullopt, std::nullopt, std::nullopt)) return;

    // 2. Home seat, candidates, shelf nearest, the cell gate and the linked target.
    const ArrangeMode::ArrangeSurfaceSpec spec = arrangeMode().arrangeSpec(surface);
    const int home = arrangeAltHome(surface, index, *alt);
    const bool linked = !alt->slot;
    const platform::Uuid hostID = host.id;
    const platform::Uuid altID = alt->id;
    const std::optional<AltOriginPin> pin = AltOriginPin{altID, home};
    const double pill = ConfigManager::shared().config().appearance.pillSize;
    // How near the pointer must come to count as aiming at a seat: 42.5 for a pill of 50.
    const double reach = 0.85 * pill;
    const DropTargets targets = arrangeDropTargets(surface, cursor, false);
    const std::optional<SeatDistance>& main = targets.main;
    const std::optional<SeatDistance>& shelf = targets.shelf;
    // A distance that is not a number never counts as nearer.
    const bool shelfNearest = shelf && shelf->d <= reach && targets.atShelfRadius &&
                              (!main || (!std::isnan(shelf->d) && shelf->d <= main->d));
    // The gate is on when the main seat is in reach and the shelf does not win; a tie goes to the
    // shelf. With a reach of 42.5, main at 30 and shelf at 25 turn it off when the pointer is at
    // shelf radius, but leave it on otherwise.
    const bool gate = main && !shelfNearest && main->d <= reach;
    const std::optional<int> cell = gate ? std::optional<int>(main->ord) : std::nullopt;
    // On the root any seat number within the ring passes, while a folder must really have a row on
    // that seat.
    const auto rowOnSeat = [&](int seat) {
        return root ? seat >= 0 && seat < spec.slotCount
                    : ringFolders().satRowAtSeat(seat).has_value();
    };
    const auto rowLinked = [&](int seat) { return spec.rowIsLinkedCouple(seat); };
    // For a free alternate, the shelf of another row that is a linked couple counts as that whole
    // row. It is kept apart from `cell` because the gate is off over a shelf, and step 13 uses it
    // in the cell's place.
    std::optional<int> linkedTarget;
    if (!linked && shelfNearest && shelf->ord != home && rowOnSeat(shelf->ord) &&
        rowLinked(shelf->ord))
        linkedTarget = shelf->ord;

    // 3. Decision.
    SatHover::Decision decision = SatHover::Decision::nothing();
    if (root) {
        decision = arrangeDecision(surface, SatHover::Held::alt(home, linked), linked, true,
                                   measuredCandidates(targets), 1.2 * pill);
    } else {
        decision = satAltDecision(cursor, index, reach, MeasuredTargets{main, shelf});
        // Kept in the drag state, as the folder's decision of this frame.
        d.satAltLiveDecision = decision;
    }
    const SatHover::Op op = decision.op;

    // 4. The latch and the tick.
    if (releaseSwapLatch(surface, main ? std::optional<int>(main->ord) : std::nullopt,
                         main ? main->d : kAltHoverFar,
                         shelf ? std::optional<int>(shelf->ord) : std::nullopt,
                         shelf ? shelf->d : kAltHoverFar, cursor))
        return;
    arrangeMoveTick(surface, decision, cursor);

    // 5. The aim line.
    const std::string aim = "petal=" + altHoverCandidate(main) +
                            " shelf=" + altHoverCandidate(shelf) +
                            " radius=" + (targets.atShelfRadius ? "yes" : "no") +
                            logText(" thresh=%.0f home=%d", reach, home);
    if (aim != d.lastAltAim) {
        d.lastAltAim = aim;
        DebugLog::write([&aim] { return "[DRAG] AIM ⌥ " + aim; });
        if (Probes::dragTraceActive) Probes::dragTraceEvent("AIM " + aim);
    }

    // 6. Markers.
    publishArrangeMarkers(decision, surface);
    if (Probes::dragTraceActive) {
        Probes::dragTraceEvent(
            "DECIDE " + (decision.seat ? ArrangeText::seat(*decision.seat) : std::string("nil")) +
            " refused=" + (decision.refusal ? std::string(*decision.refusal) : std::string("-")));
    }

    // 7. The cell gate's log.
    if (gate && cell != d.lastCellGateTarget) {
        d.lastCellGateTarget = cell;
        const bool targetLinked = rowLinked(*cell);
        DebugLog::write([&] {
            return "[CELL-GATE] ring=" + std::string(root ? "root" : "folder") +
                   " inner=" + std::to_string(*cell) + " home=" + std::to_string(home) +
                   " linkedTarget=" + (targetLinked ? "YES" : "no") +
                   " linkedMover=" + (linked ? "YES" : "no") + " op=" + ArrangeText::op(op);
        });
        if (Probes::dragTraceActive)
            Probes::dragTraceEvent("CELL-GATE inner=" + std::to_string(*cell) + " linked=" +
                             (targetLinked ? "true" : "false") + " op=" + ArrangeText::op(op));
    } else if (!gate) {
        d.lastCellGateTarget.reset();
    }

    // 8. Make-way.
    const bool gateAtHome = gate && cell == home;
    if (const std::optional<platform::Point> centre = spec.centrePoint()) {
        // A spent sides preview stays spent while the hand rests on the home seat. Leaving it
        // clears the mark, so the next arrival can show the preview again.
        if (d.swapPreviewSpent == home && !gateAtHome) d.swapPreviewSpent.reset();
        bool done = false;
        // In a folder the slice on the aimed main steps toward the shelf that the alternate would
        // free: the home shelf for a promotion, the operation's own source seat for a swap of
        // sides.
        if (!root && gate && (op.kind == K::altToMain || op.kind == K::swapSides)) {
            const int shelfSeat = op.kind == K::altToMain ? home : op.from;
            const std::optional<SliceConfig> inWay = spec.rowSlice(*cell);
            const std::optional<platform::Point> seat = spec.seatPoint(*cell);
            const std::optional<platform::Point> shelfPoint =
                arrangeMode().arrangeShelfScreenPoint(surface, shelfSeat);
            // The offset runs from seat to shelf with the height negated, since screen y grows
            // upward: seat (100, 100) and shelf (100, 140) give {0, -40}.
            if (inWay && seat && shelfPoint) {
                motion.makeWay(surface, inWay->id,
                               {shelfPoint->x - seat->x, -(shelfPoint->y - seat->y)}, false,
                               std::nullopt);
                done = true;
            }
        }
        if (!done && !root && linked) {
            // The host follows the hand along its spoke.
            const std::optional<platform::Point> hostPoint = spec.seatPoint(index);
            if (hostPoint) {
                const platform::Size hand = m.hand.offset();
                const double vx = hostPoint->x - centre->x, vy = hostPoint->y - centre->y;
                // The floors here and below keep a host or hand exactly at the centre from
                // dividing by zero.
                const double dl = std::max(std::hypot(vx, vy), 0.001);
                // The alternate's rest point lies pill + 30 beyond the host on the same spoke;
                // adding the hand offset gives p, where the pill is now.
                const double r = pill + dl + 30;
                const platform::Point p(centre->x + vx / dl * r + hand.width,
                                        centre->y + vy / dl * r - hand.height);
                const double wx = p.x - centre->x, wy = p.y - centre->y;
                const double e = std::max(std::hypot(wx, wy), 0.001);
                // q lies on the spoke through p, pill + 30 nearer to the centre. With a pill of 50
                // and the host 100 to the right of the centre, a hand of {20, 0} puts p at 200 and
                // q at 120, so the host moves by {20, 0}; a resting hand gives zero. The floor of
                // 1 keeps q from crossing the centre when the hand comes closer than 80.
                const double k = std::max(e - (pill + 30), 1.0);
                const platform::Point q(centre->x + wx / e * k, centre->y + wy / e * k);
                const platform::Size offset(q.x - hostPoint->x, -(q.y - hostPoint->y));
                motion.makeWay(surface, hostID, offset, false, offset);
                done = true;  // the host keeps following while the gate is off
            }
        } else if (!done && root && linked) {
            // On the root the couple is driven elsewhere; the last argument asks for the swap only
            // at home and only while it has not been spent.
            driveCouple(hostID, false, home, gateAtHome && d.swapPreviewSpent != home);
        }
        // With the gate on, the release is left to the later steps, which know whether the pill in
        // the way should still stand aside.
        if (!done && !gate) motion.releaseMakeWay(surface);
    }

    // 9. The sides preview at the alternative's own seat.
    if (gateAtHome && ringFolders().arrangeSeatHoldsRow(surface, home)) {
        const bool sides = op.kind == K::swapSides;
        // Both the seat and the kind of preview must match for the frame to be skipped, because
        // the decision can turn into a swap of sides while the hand stays on the same seat.
        if (d.satAltPreviewTarget == home && d.satAltPreviewSides == sides) return;
        // Reached when there is nothing to swap, or when the swap under the hand has already taken
        // place at this seat. The row seats are then cleared, and the held pill is shown on the
        // main side just for a swap. In SatSeat the flag is true for a shelf and false for a main.
        if (!sides || d.swapUnderHandSeat == home) {
            motion.releaseMakeWay(surface);
            publishAltHoverPicture(
                surface, std::nullopt,
                sides ? std::optional<SatSeat>(SatSeat{home, false}) : std::nullopt, pin);
            d.satAltInnerSimPublished = false;
            d.satAltPreviewTarget = home;
            d.satAltPreviewSides = sides;
            return;
        }
        // The swap has not yet been recorded for this seat, so the frame is handed over with the
        // pointer and the alternate's id.
        arrangeSwapUnderHand(surface, home, op, cursor, altID);
        return;
    }

    // 10. A trade simulation is withdrawn once the gate is off.
    if (!gate && d.satAltInnerSimPublished && (root || !m.satRevealGhost.peek())) {
        // In a folder this waits while the reveal ghost is up. Passing no pin leaves the root's
        // published pin in place, and forgetting the target lets the following steps draw their
        // picture afresh.
        motion.releaseMakeWay(surface);
        publishAltHoverPicture(surface, std::nullopt, std::nullopt, std::nullopt);
        d.satAltInnerSimPublished = false;
        d.satAltPreviewTarget.reset();
    }

    // 11. The folder's start split.
    if (!root && m.satRevealGhost.peek() && m.satRevealAtStart.peek() && gate && cell == 0 &&
        !linked) {
        // Reached over the first seat with the ghost revealed at the start: a free alternate would
        // split off into a new first slice. An empty seat map is published as no preview at all.
        const SatSeatMap seats = satStartSplitSeats(altID, true);
        motion.releaseMakeWay(surface);
        d.satSplitSeatsPublished = true;
        stampPicture("alt.startSplit");
        publishReorder([&] {
            writeChanged(m.arrangePreview,
                         seats.empty() ? std::optional<SatSeatMap>() : std::optional(seats));
        });
        return;
    }

    // 12. A trade onto another row's main.
    if (gate && cell != home && ringFolders().arrangeSeatHoldsRow(surface, *cell) && !linked &&
        !rowLinked(*cell)) {
        // Only a promotion yields seats here. With another operation the picture is published
        // without any, which takes down an earlier trade preview.
        std::optional<SatSeatMap> seats;
        if (op.kind == K::altToMain)
            seats = arrangeHoverSeats(surface, op,
                                      root ? std::nullopt : std::optional<platform::Uuid>(altID),
                                      altID, AltEntries::all, {});
        // The root keeps its make-way, which the drop reads to let the displaced pill glide on.
        if (!root) motion.releaseMakeWay(surface);
        const std::optional<SatSeat> held =
            op.kind == K::altToMain ? std::optional<SatSeat>(SatSeat{op.to, false}) : std::nullopt;
        publishAltHoverPicture(surface, seats, held, pin);
        if (seats) {
            const std::string story = dragSeatStory(*seats, m);
            if (story != d.lastHoverStory) {
                d.lastHoverStory = story;
                DebugLog::write([&story] { return "[DRAG] HOVER → " + story; });
                if (Probes::dragTraceActive) Probes::dragTraceEvent("HOVER " + story);
            }
        }
        // Tells step 10 that there is a simulation to withdraw. The target is cleared because this
        // step does not use it to skip frames: the seats are worked out on each frame, and
        // publishAltHoverPicture drops repeats.
        d.satAltInnerSimPublished = seats.has_value();
        d.satAltPreviewTarget.reset();
        return;
    }

    // 13. A trade onto a row seat.
    const std::optional<int> trade = gate ? cell : linkedTarget;
    if (trade && trade != home && ringFolders().arrangeSeatHoldsRow(surface, *trade) &&
        (linked || rowLinked(*trade))) {
        if (Probes::dragTraceActive)
            Probes::dragTraceEvent("TRADE t=" + std::to_string(*trade) + " lastT=" +
                             altHoverOpt(d.satAltPreviewTarget) + " op=" + ArrangeText::op(op));
        // Skips the frame before any seats are worked out; the target is stored at once, so an
        // operation that yields no picture is not retried while the hand stays on the seat.
        if (d.satAltPreviewTarget == trade) return;
        d.satAltPreviewTarget = trade;
        motion.releaseMakeWay(surface);
        std::optional<SatSeatMap> seats;
        if (op.kind == K::rotate || op.kind == K::swapRows) {
            if (root)
                seats = arrangeHoverSeats(surface, op, std::nullopt, altID, AltEntries::all, {});
            else
                seats = arrangeHoverSeats(surface, op, linked ? hostID : altID, altID,
                                          AltEntries::parkedOnly, {{altID, SatSeat{index, true}}});
        }
        d.satAltInnerSimPublished = false;
        if (Probes::dragTraceActive)
            Probes::dragTraceEvent("TRADE publish ords2=" +
                             (seats ? std::to_string(seats->size()) : std::string("NIL")) +
                             " seats");
        publishAltHoverPicture(surface, seats,
                               seats ? std::optional<SatSeat>(SatSeat{*trade, true}) : std::nullopt,
                               pin);
        return;
    }

    // 14. The folder's row at the home seat steps toward the home shelf.
    if (!root) {
        bool madeWay = false;
        if (gateAtHome) {
            const std::optional<int> homeRow = ringFolders().satRowAtSeat(home);
            const std::optional<platform::Point> petal =
                homeRow
                    ? ringFolders().satellitePillScreenPoint(*homeRow, std::nullopt, std::nullopt)
                    : std::nullopt;
            const std::optional<platform::Point> homeShelf =
                arrangeMode().arrangeShelfScreenPoint(surface, home);
            if (homeRow && petal && homeShelf &&
                *homeRow < static_cast<int>(m.satelliteSlices.peek().size())) {
                motion.makeWay(
                    surface, m.satelliteSlices.peek()[static_cast<std::size_t>(*homeRow)].id,
                    {homeShelf->x - petal->x, -(homeShelf->y - petal->y)}, false, std::nullopt);
                madeWay = true;
            }
        }
        // A linked host is left alone, because step 8 has just moved it along with the hand.
        if (!madeWay && !linked) motion.releaseMakeWay(surface);
    }

    // 15. The shelf preview.
    if (shelfNearest && shelf->ord != home) {
        const int target = shelf->ord;
        if (d.satAltPreviewTarget == target) return;
        d.satAltPreviewTarget = target;
        std::optional<SatSeatMap> seats;
        // Besides the two row operations of step 13, a shelf also accepts moveAlt, where two
        // alternates change places. Any other decision publishes no seats and no held seat.
        if (op.kind == K::rotate || op.kind == K::swapRows || op.kind == K::moveAlt) {
            if (root)
                seats = arrangeHoverSeats(surface, op, std::nullopt, altID, AltEntries::all, {});
            else
                seats = arrangeHoverSeats(
                    surface, op, linked ? hostID : altID, altID, AltEntries::parkedOnly,
                    {{hostID, SatSeat{index, false}}, {altID, SatSeat{index, true}}});
        }
        d.satAltInnerSimPublished = false;
        publishAltHoverPicture(surface, seats,
                               seats ? std::optional<SatSeat>(SatSeat{target, true}) : std::nullopt,
                               pin);
        return;
    }

    // 16. Nothing under the hand.
    if (d.satAltPreviewTarget) {
        d.satAltPreviewTarget.reset();
        publishAltHoverPicture(surface, std::nullopt, std::nullopt, pin);
    }
}

}  // namespace kestramond
