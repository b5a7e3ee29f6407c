// One pointer frame of a held main pill in arrange mode, on the root ring or the open folder: the
// pointer measured against the seats, the engine's decision, the sides-swap latch and the move
// tick, the make-way of the pill in the way, and the preview, markers and held seat published to
// the view model. Nothing here changes a menu; the drop does. Every write compares first, and the
// petal preview is rebuilt only when its target changes.

#include <algorithm>
#include <limits>
#include <vector>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/ArrangeSurfaceSpec.h"
#include "Kestramond/arrange/ArrangeText.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/ArrangeDragState.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/arrange/ArrangeMotion.h"
#include "KestramondCore/layout/SatelliteGeometry.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

namespace {

// Row limit handed to satRow and satFreeRow when the held pill or a free seat is looked up among
// the folder's rows.
constexpr int kHoverFolderSeats = 7;
// Distance used when no seat was measured. As infinity it fails every "within reach" comparison,
// so a missing target needs no special case there.
constexpr double kHoverFar = std::numeric_limits<double>::infinity();

using HoverSeats = std::optional<ArrangeDrag::SatSeatMap>;

// Tells a drop onto a folder from a drop that reseats pills. The petal step shows a folder hint
// for the first and a seat preview for the second.
bool hoverIsFolderOp(const SatHover::Op& op) {
    return op.kind == SatHover::Op::Kind::makeFolder || op.kind == SatHover::Op::Kind::intoFolder;
}

// The label of a pill or alternative of the rows, by id.
std::string hoverLabel(const std::vector<SliceConfig>& rows, const platform::Uuid& id) {
    // A row is tested before its own alternative, and an id found in neither gives "?", so a log
    // line can still be written for a pill that has left the rows.
    for (const SliceConfig& row : rows) {
        if (row.id == id) return row.label;
        if (const std::optional<SliceConfig> alt = row.altAction(); alt && alt->id == id)
            return alt->label;
    }
    return "?";
}

// "\"label\"→seat" of every previewed pill, sorted, joined by blanks.
std::string hoverOrds(const std::vector<SliceConfig>& rows, const ArrangeDrag::SatSeatMap& seats) {
    std::vector<std::string> entries;
    for (const auto& entry : seats)
        entries.push_back("\"" + hoverLabel(rows, entry.first) + "\"→" +
                          std::to_string(entry.second.row));
    // Sorted by text so that the line does not depend on the map's iteration order and two log
    // lines can be compared.
    std::sort(entries.begin(), entries.end());
    std::string out;
    for (std::size_t i = 0; i < entries.size(); ++i) out += (i ? " " : "") + entries[i];
    return out;
}

// Each folder pill with its previewed seat, and its alternative's (or "rides").
std::string hoverFolderRows(const std::vector<SliceConfig>& rows,
                            const ArrangeDrag::SatSeatMap& seats) {
    // A pill the preview has no entry for reads "?". For an alternative the caller checks first
    // and writes "rides", because there a missing entry is an ordinary case.
    const auto seatOf = [&seats](const platform::Uuid& id) {
        const auto at = seats.find(id);
        return at == seats.end() ? std::string("?") : std::to_string(at->second.row);
    };
    std::string out;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        out += (i ? " | " : "") + rows[i].label + "→" + seatOf(rows[i].id);
        if (const std::optional<SliceConfig> alt = rows[i].altAction())
            out += " ⌥" + alt->label +
                   (seats.contains(alt->id) ? "→" + seatOf(alt->id) : std::string(" rides"));
    }
    return out;
}

}  // namespace

// Runs as a ladder: each later step relies on the earlier ones not having returned, so moving a
// step changes which frames reach it. A shelf target is dealt with by steps 7 to 14 and never gets
// to the reveal or petal steps. `index` is the row of the held pill, while `heldSeat` is the seat
// it occupies, and the two can differ. A missing model or a negative index ends the frame with
// nothing written.
void ArrangeDrag::arrangeMainHover(ArrangeSurface surface, platform::Point cursor, int index) {
    using K = SatHover::Op::Kind;
    namespace ui = platform::ui;
    // 1. Guards.
    if (!model() || index < 0) return;
    KestramondModel& m = *model();
    ArrangeDragState& d = dragState_;
    ArrangeMotion& motion = ArrangeMotion::shared();
    const bool root = surface == ArrangeSurface::root;
    const ArrangeMode::ArrangeSurfaceSpec spec = arrangeMode().arrangeSpec(surface);
    std::optional<SliceConfig> heldPill;
    // The two surfaces differ on a bad index. The root goes on with no held pill, so every later
    // use of `heldID` must allow for none; the folder returns, so past this point its held pill is
    // always set.
    if (root) {
        if (!d.editDragBaseTable) return;
        if (index < static_cast<int>(m.slices.peek().size()))
            heldPill = m.slices.peek()[static_cast<std::size_t>(index)];
    } else {
        if (index >= static_cast<int>(m.satelliteSlices.peek().size())) return;
        heldPill = m.satelliteSlices.peek()[static_cast<std::size_t>(index)];
    }
    // Without a seat there is nothing to measure a move from, so the frame ends before any state
    // is touched.
    const std::optional<int> heldSeatOrNone = spec.heldSeat(index);
    if (!heldSeatOrNone) return;
    const int heldSeat = *heldSeatOrNone;
    const std::optional<platform::Uuid> heldID =
        heldPill ? std::optional<platform::Uuid>(heldPill->id) : std::nullopt;
    const std::optional<SliceConfig> heldAlt =
        heldPill ? heldPill->altAction() : std::optional<SliceConfig>();
    // A linked alternative has no slot of its own and travels with its main pill; one with a slot
    // is parked and stays on the shelf by itself. Much of the branching below turns on this.
    const bool linkedAlt = heldAlt && !heldAlt->slot;

    // 2. Candidates.
    const double pill = ConfigManager::shared().config().appearance.pillSize;
    // A seat counts as hit within 0.85 of a pill's size: with a pill size of 60 that is 51.
    const double reach = 0.85 * pill;
    // Both lists are measured once here, and the steps below share the result, so one frame cannot
    // act on two different measurements.
    const DropTargets targets = arrangeDropTargets(surface, cursor, false);
    const std::optional<SeatDistance>& main = targets.main;
    const std::optional<SeatDistance>& rawShelf = targets.shelf;
    // The nearest shelf seat becomes a target only if it is within the shelf's reach and the
    // pointer is at the shelf's radius. The unfiltered measurement is kept beside it, because the
    // decision and the latch take the raw distance.
    const std::optional<int> shelfTarget =
        rawShelf && rawShelf->d <= spec.shelfReach() && targets.atShelfRadius
            ? std::optional<int>(rawShelf->ord)
            : std::nullopt;
    const std::optional<int> mainOrd = main ? std::optional<int>(main->ord) : std::nullopt;
    const double mainDist = main ? main->d : kHoverFar;
    const std::optional<int> shelfOrd = rawShelf ? std::optional<int>(rawShelf->ord) : std::nullopt;
    const double shelfDist = rawShelf ? rawShelf->d : kHoverFar;

    // 3. Decision.
    SatHover::Decision decision = SatHover::Decision::nothing();
    if (root) {
        decision = rootMainDecision(heldSeat, mainOrd, mainDist, shelfTarget, shelfDist,
                                    targets.atShelfRadius);
        // Only the sides swap's own picture is taken down here: the petal preview's held seat
        // stays while the hand moves within its target.
        const SatSeat swapSeat{heldSeat, false};
        if (decision.op.kind == K::swapSides)
            writeChanged(m.satPreviewHeldSeat, swapSeat);
        else if (m.satPreviewHeldSeat.peek() == swapSeat)
            writeChanged(m.satPreviewHeldSeat, std::nullopt);
    } else {
        // The folder's decision gets the raw measurements and the reach instead of the filtered
        // shelf target. It is stored before the latch is asked, so the live decision is this
        // frame's even when the latch ends the frame.
        decision = satMainDecision(cursor, index, reach, MeasuredTargets{main, rawShelf});
        d.satMainLiveDecision = decision;
    }
    const SatHover::Op& op = decision.op;

    // 4. The sides-swap latch; 5. the tick.
    if (releaseSwapLatch(surface, mainOrd, mainDist, shelfOrd, shelfDist, cursor)) return;
    // Reached only when the latch let the frame pass; a frame it takes gets no tick.
    arrangeMoveTick(surface, decision, cursor);

    // 6. The folder's start split takes the whole frame.
    SatHover::Markers markers = decision.markers;
    if (!root) {
        // Applies while the ghost seat stands at the folder's start and the pointer is within
        // reach of ordinal 0, with no shelf target competing.
        if (m.satRevealGhost.peek() && m.satRevealAtStart.peek() && main && main->ord == 0 &&
            main->d <= reach && !shelfTarget) {
            const SatSeatMap seats = heldID ? satStartSplitSeats(*heldID, false) : SatSeatMap{};
            // This branch returns before step 10, so a pill still standing aside has to be let go
            // here.
            motion.releaseMakeWay(ArrangeSurface::satellite);
            // Marks the preview as belonging to the split. Without it, step 16 would take the
            // seats down as a leftover on a later frame.
            d.satSplitSeatsPublished = true;
            stampPicture("main.startSplit");
            publishReorder([&] {
                // An empty map is published as no preview at all, so readers need not tell an
                // empty preview from a missing one.
                writeChanged(m.arrangePreview, seats.empty() ? HoverSeats() : HoverSeats(seats));
            });
            return;
        }
        markers = satMarkersInOrdinals(markers);
    }

    // 7. The outer marker, first pass.
    const bool outerUnchanged = shelfTarget == m.arrangeOuterTarget.peek();
    // `outerUnchanged` was taken before this write on purpose. The write may already set the
    // marker to the shelf target, and a comparison made afterwards would hide the change from step
    // 14.
    if (shelfTarget && !linkedAlt) {
        std::optional<int> inner;
        std::optional<int> outer = shelfTarget;
        // A single marker lights one side and clears the other: seat 3 off the shelf gives inner 3
        // and no outer, seat 3 on the shelf gives the reverse. With any other kind, the shelf
        // target itself is the outer marker.
        if (markers.kind == SatHover::Markers::Kind::one) {
            inner = markers.shelf ? std::nullopt : std::optional<int>(markers.seat);
            outer = markers.shelf ? std::optional<int>(markers.seat) : std::nullopt;
        }
        ui::withAnimation(std::nullopt, [&] {
            writeChanged(m.arrangeInnerTarget, inner);
            writeChanged(m.arrangeOuterTarget, outer);
        });
    }

    // 8. A spent swap preview is fresh again once the hand leaves its shelf.
    if (d.swapPreviewSpent == heldSeat && shelfTarget != heldSeat) d.swapPreviewSpent.reset();

    // 9. The root couple.
    const bool coupleDriven = root && linkedAlt;
    // The last argument is true only while the hand is over the shelf seat beside its own and that
    // swap is not spent. Step 8 has to run first, so that a hand which left and came back finds
    // the preview available again.
    if (coupleDriven)
        driveCouple(heldAlt->id, true, heldSeat,
                    shelfTarget == heldSeat && d.swapPreviewSpent != heldSeat);

    // 10. Make-way.
    bool madeWay = false;
    const std::optional<platform::Point> centre = spec.centrePoint();
    // Only the folder makes way here, and only for a shelf target. In every other case `madeWay`
    // stays false and the release below runs.
    if (centre && !root && shelfTarget) {
        const std::optional<platform::Point> seatPoint = spec.seatPoint(heldSeat);
        const std::optional<platform::Point> shelfPoint =
            arrangeMode().arrangeShelfScreenPoint(ArrangeSurface::satellite, *shelfTarget);
        // The held pill would become an alternative on this shelf seat, so the alternative parked
        // there is shown moving to the seat the hand came from.
        if (!linkedAlt && op.kind == K::mainToAlt && op.to == *shelfTarget) {
            const std::vector<SliceConfig>& rows = m.satelliteSlices.peek();
            // An alternative without a slot can never match, because `shelfTarget` is known to be
            // set here.
            const auto owner = std::find_if(rows.begin(), rows.end(), [&](const SliceConfig& row) {
                const std::optional<SliceConfig> alt = row.altAction();
                return alt && alt->slot == shelfTarget;
            });
            if (owner != rows.end() && seatPoint && shelfPoint) {
                // The offset runs from the shelf point to the held seat, with y negated because
                // offsets count y opposite to points. From a shelf at (150,130) to a seat at
                // (200,100) it is (50,30).
                motion.makeWay(ArrangeSurface::satellite, owner->altAction()->id,
                               {seatPoint->x - shelfPoint->x, -(seatPoint->y - shelfPoint->y)},
                               false, std::nullopt);
                madeWay = true;
            }
        } else if (linkedAlt && shelfTarget == heldSeat && d.swapPreviewSpent != heldSeat &&
                   seatPoint && shelfPoint) {
            // The alternative rides beside the hand until the swap at its seat is spent.
            const platform::Size hand = m.editDragOffset();
            // The hand's height is subtracted for the same reason: a positive offset lowers the
            // point's y.
            const platform::Point held(seatPoint->x + hand.width, seatPoint->y - hand.height);
            const platform::Point ride = ShelfGeometry::ridePoint(held, *centre, pill);
            // Both offsets start from the ride point, not from the shelf: the first leads to the
            // held seat, the second to the shelf seat.
            motion.makeWay(ArrangeSurface::satellite, heldAlt->id,
                           {seatPoint->x - ride.x, -(seatPoint->y - ride.y)}, false,
                           platform::Size(shelfPoint->x - ride.x, -(shelfPoint->y - ride.y)));
            madeWay = true;
        }
    }
    // Runs on each frame that gets this far without a make-way, which is how a displaced pill goes
    // back once the hand moves on.
    if (!madeWay) motion.releaseMakeWay(surface);

    // 11. The sides swap under the hand.
    if (op.kind == K::swapSides && shelfTarget && heldID && d.swapUnderHandSeat != heldSeat) {
        // Skipped while `swapUnderHandSeat` already names this seat. The frame then falls through,
        // and on the root step 12 goes on showing the swap.
        arrangeSwapUnderHand(surface, heldSeat, op, cursor, *heldID);
        return;
    }

    // 12. The root ring's shelf preview.
    if (root && shelfTarget &&
        (op.kind == K::swapSides || (op.kind == K::mainToAlt && op.to == *shelfTarget))) {
        const HoverSeats seats =
            arrangeHoverSeats(ArrangeSurface::root, op, heldID, heldID, AltEntries::all, {});
        // Preview and held seat change inside one publish, so the two are not shown out of step.
        // An unchanged map publishes nothing, which keeps a resting hand from restarting the
        // motion.
        if (seats != m.arrangePreview.peek()) {
            publishReorder([&] {
                m.arrangePreview = seats;
                if (op.kind == K::swapSides)
                    writeChanged(m.satPreviewHeldSeat, SatSeat{heldSeat, false});
            });
        }
        // Compared separately from the seats, since the marker can differ while the preview is
        // already right, or step 7 may have set it.
        if (m.arrangeOuterTarget.peek() != shelfTarget) {
            ui::withAnimation(std::nullopt, [&] {
                m.arrangeOuterTarget = shelfTarget;
                writeChanged(m.arrangeOuterFrom, std::nullopt);
            });
        }
        return;
    }

    // 13. The folder's shelf.
    if (!root) {
        const std::optional<int> heldRow =
            heldID ? satRow(*heldID, m.satelliteSlices.peek(), kHoverFolderSeats) : std::nullopt;
        // A linked pair is away when the shelf seat is not the one at its own row: with the held
        // pill in row 2, shelf 4 is away and shelf 2 is not. A held pill without a row counts as
        // away too.
        const bool linkedAway = linkedAlt && (!heldRow || heldRow != shelfTarget);
        // For a pair that is away, the preview is built in step 14 and only when the marker
        // changes, so an unchanged marker leaves nothing to do.
        if (linkedAway && shelfTarget && outerUnchanged) return;
        if (!linkedAway && shelfTarget) {
            const HoverSeats seats = arrangeHoverSeats(ArrangeSurface::satellite, op, heldID,
                                                       heldID, AltEntries::all, {});
            motion.releaseMakeWay(ArrangeSurface::satellite);
            if (seats != m.arrangePreview.peek()) {
                publishReorder([&] {
                    m.arrangePreview = seats;
                    writeChanged(m.satStartShiftOrds, std::nullopt);
                    // The second value of a SatSeat is true for a shelf seat and false for a
                    // petal.
                    writeChanged(m.satPreviewHeldSeat, SatSeat{*shelfTarget, true});
                });
            }
            if (m.arrangeOuterTarget.peek() != shelfTarget) {
                ui::withAnimation(std::nullopt, [&] {
                    m.arrangeOuterTarget = shelfTarget;
                    writeChanged(m.arrangeOuterFrom, std::nullopt);
                });
            }
            // Forgetting the petal target makes the next petal count as new. Otherwise, returning
            // to the same petal would look unchanged and leave the shelf's preview standing.
            d.satPetalPreviewTarget.reset();
            return;
        }
        // A preview without a petal target was left by the shelf, since the shelf steps reset that
        // target. It is withdrawn here, except while the reveal ghost is up, when step 16 decides.
        if (!shelfTarget && !d.satPetalPreviewTarget && m.arrangePreview.peek() &&
            !m.satRevealGhost.peek()) {
            motion.releaseMakeWay(ArrangeSurface::satellite);
            stampPicture("main.leaveShelf");
            publishReorder([&] { writeChanged(m.arrangePreview, std::nullopt); });
        }
    }

    // 14. The outer marker changed.
    if (!outerUnchanged) {
        HoverSeats seats;
        // Only a row swap onto a shelf target builds seats here, on the root only for a linked
        // pair. In all other cases `seats` stays empty, and writing it clears the old preview.
        if (op.kind == K::swapRows && shelfTarget && (!root || coupleDriven)) {
            if (!root) {
                // The held pill is pinned to its own row, so the simulated swap does not reseat
                // the pill that is in the hand.
                seats =
                    arrangeHoverSeats(ArrangeSurface::satellite, op, heldID, heldID,
                                      AltEntries::parkedOnly, {{*heldID, SatSeat{index, false}}});
                if (seats) {
                    DebugLog::write([&] {
                        return "[SAT-PREVIEW] outer=" + std::to_string(*shelfTarget) +
                               " linkedMover from=" + std::to_string(index) + ": " +
                               hoverFolderRows(m.satelliteSlices.peek(), *seats);
                    });
                }
            } else {
                seats = arrangeHoverSeats(ArrangeSurface::root, op, std::nullopt, heldID,
                                          AltEntries::all, {});
            }
        }
        // The marker shows an origin only for a pill without a linked alternative: its seat on the
        // root, its row in the folder. A linked pair gets the slice marker in the next line
        // instead, so the two never appear together.
        const std::optional<int> from =
            linkedAlt || !shelfTarget ? std::nullopt : std::optional<int>(root ? heldSeat : index);
        const std::optional<int> slice = linkedAlt ? shelfTarget : std::nullopt;
        // The folder changes markers and preview in one animation step; the root sets its markers
        // first and publishes the preview only if it differs.
        if (!root) {
            ui::withAnimation(std::nullopt, [&] {
                writeChanged(m.arrangeOuterTarget, shelfTarget);
                writeChanged(m.arrangeOuterFrom, from);
                writeChanged(m.arrangeSliceTarget, slice);
                writeChanged(m.arrangePreview, seats);
                writeChanged(m.satStartShiftOrds, std::nullopt);
                writeChanged(m.satPreviewHeldSeat,
                             shelfTarget && seats
                                 ? std::optional<SatSeat>(SatSeat{*shelfTarget, true})
                                 : std::nullopt);
            });
        } else {
            ui::withAnimation(std::nullopt, [&] {
                writeChanged(m.arrangeOuterTarget, shelfTarget);
                writeChanged(m.arrangeOuterFrom, from);
                writeChanged(m.arrangeSliceTarget, slice);
                if (linkedAlt) writeChanged(m.arrangeInnerTarget, std::nullopt);
            });
            if (seats != m.arrangePreview.peek()) publishReorder([&] { m.arrangePreview = seats; });
        }
        if (shelfTarget) d.satPetalPreviewTarget.reset();
    }

    // 15. A shelf target ends the frame here.
    if (shelfTarget) return;

    // Counts the folder's rows. Below it is used only for the folder.
    const int n = static_cast<int>(m.satelliteSlices.peek().size());
    if (!root && m.satRevealGhost.peek()) {
        // 16. The folder's reveal seat.
        if (!d.satSplitSeatsPublished && (m.arrangePreview.peek() || d.satPetalPreviewTarget)) {
            stampPicture("main.revealStandDown");
            d.satPetalPreviewTarget.reset();
            publishReorder([&] { writeChanged(m.arrangePreview, std::nullopt); });
        }
        // The reveal seat is the ordinal just past the last row: with four rows at 0 to 3 it is 4.
        const std::optional<int> reveal =
            main && main->ord == n && main->d <= reach ? std::optional<int>(n) : std::nullopt;
        if (m.arrangeInnerTarget.peek() != reveal)
            ui::withAnimation(std::nullopt, [&] { m.arrangeInnerTarget = reveal; });
        // The end split needs an alternative with a slot of its own; a linked one does not get
        // this preview.
        if (!m.satRevealAtStart.peek() && reveal && heldAlt && heldAlt->slot && heldID) {
            const SatSeatMap seats = satEndSplitSeats(*heldID);
            if (!seats.empty() && HoverSeats(seats) != m.arrangePreview.peek()) {
                d.satSplitSeatsPublished = true;
                stampPicture("main.endSplit");
                motion.releaseMakeWay(ArrangeSurface::satellite);
                publishReorder([&] { m.arrangePreview = seats; });
            }
        }
        // The petal step must not run while the ghost is up, or it would overwrite the reveal
        // marker.
        return;
    }

    // 17. The petal step.
    const std::optional<int> target = main && main->ord != heldSeat && main->d <= reach
                                          ? std::optional<int>(main->ord)
                                          : std::nullopt;
    const std::optional<int> inner = markers.kind == SatHover::Markers::Kind::one && !markers.shelf
                                         ? std::optional<int>(markers.seat)
                                         : std::nullopt;
    const std::optional<int> slice = markers.kind == SatHover::Markers::Kind::slice
                                         ? std::optional<int>(markers.seat)
                                         : std::nullopt;
    if (inner != m.arrangeInnerTarget.peek() || slice != m.arrangeSliceTarget.peek()) {
        ui::withAnimation(std::nullopt, [&] {
            writeChanged(m.arrangeInnerTarget, inner);
            writeChanged(m.arrangeSliceTarget, slice);
        });
    }
    // A target is built once. Going from none to none or from 3 to 3 returns; going from 3 to none
    // carries on with empty seats, and the publish at the end then clears the preview.
    if (!target && !d.satPetalPreviewTarget) return;
    if (target && target == d.satPetalPreviewTarget) return;
    d.satPetalPreviewTarget = target;

    HoverSeats seats;
    std::string opText = "—";
    if (target && !hoverIsFolderOp(op)) {
        writeChanged(root ? m.folderHintRoot : m.folderHintSat, std::nullopt);
        SatHover::Op preview = SatHover::Op::none();
        if (op.kind == K::rotate || op.kind == K::swapMains || op.kind == K::swapRows) {
            preview = op;
            opText = ArrangeText::op(op);
        } else if (!root && *target >= n && heldID) {
            const std::optional<int> heldRow =
                satRow(*heldID, m.satelliteSlices.peek(), kHoverFolderSeats);
            const std::optional<int> free =
                satFreeRow(*target, n, m.satelliteSlices.peek(), kHoverFolderSeats);
            if (heldRow && free) {
                preview = SatHover::Op::rotate(*heldRow, *free);
                opText = "rotate(freeSeat)";
            }
        }
        if (preview.kind != K::none) {
            if (root) {
                seats = arrangeHoverSeats(ArrangeSurface::root, preview, std::nullopt, heldID,
                                          AltEntries::all, {});
            } else {
                // As in step 14, the held pill is pinned to its row and only parked alternatives
                // are listed.
                std::unordered_map<platform::Uuid, std::optional<SatSeat>> pins;
                if (heldID) pins.emplace(*heldID, SatSeat{index, false});
                seats = arrangeHoverSeats(ArrangeSurface::satellite, preview, heldID, heldID,
                                          AltEntries::parkedOnly, pins);
            }
        }
    } else if (target) {
        // A folder drop: the surface's folder hint names the folder.
        opText = ArrangeText::op(op);
        // Setting one hint clears the other surface's, so a single folder is named at a time.
        ui::withAnimation(std::nullopt, [&] {
            writeChanged(root ? m.folderHintRoot : m.folderHintSat, std::optional<int>(op.to));
            writeChanged(root ? m.folderHintSat : m.folderHintRoot, std::nullopt);
        });
        // When only the main pill goes into the folder, its alternative is left behind and is
        // previewed on the petal the main pill leaves.
        if (op.take == SatHover::Take::mainOnly && heldAlt)
            seats = SatSeatMap{{heldAlt->id, SatSeat{op.from, false}}};
    }

    // Written ahead of the publish, so `seatsLeftOver` tells whether an earlier preview was still
    // standing.
    if (!root && (seats || target)) {
        DebugLog::write([&] {
            const std::string t = target ? std::to_string(*target) : std::string("nil");
            if (!seats) {
                return "[PREVIEW] main-hover t=" + t + " op=" + opText +
                       " — NO ords published (the simulation refused or the target had no row)";
            }
            return "[PREVIEW] main-hover t=" + t + " op=" + opText +
                   " seatsLeftOver=" + (m.arrangePreview.peek() ? "YES" : "no") +
                   " ords: " + hoverOrds(m.satelliteSlices.peek(), *seats);
        });
    }
    stampPicture("main.petalPreview t=" + (target ? std::to_string(*target) : std::string("nil")));
    // The held pill gets a preview seat only along with published seats. A folder drop inside the
    // open folder gets none, because the pill ends up in the hinted folder and not on that petal.
    const std::optional<SatSeat> heldSeatPreview =
        seats && target && !(!root && hoverIsFolderOp(op))
            ? std::optional<SatSeat>(SatSeat{*target, false})
            : std::nullopt;
    publishReorder([&] {
        writeChanged(m.arrangePreview, seats);
        if (root) {
            writeChanged(m.editDragPreviewDst, target);
        } else {
            writeChanged(m.satStartShiftOrds, std::nullopt);
        }
        writeChanged(m.satPreviewHeldSeat, heldSeatPreview);
    });
}

}  // namespace kestramond
