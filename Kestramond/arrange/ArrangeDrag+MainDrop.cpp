// The release of a held main pill in arrange mode, on the root ring or the open folder: the
// hover refreshed at the release point, the engine's decision, then one of four roads (a
// refusal, a miss that snaps back, a shelf seat, a main seat or new slice) with its story, its
// log lines and the dropped pill gliding into place from where the hand left it.

#include <algorithm>
#include <limits>
#include <memory>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/ArrangeSurfaceSpec.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/log/Probes.h"
#include "Kestramond/session/ArrangeDragState.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingMetrics.h"
#include "KestramondCore/arrange/ArrangeMotion.h"
#include "KestramondCore/arrange/DualList.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

namespace {

// Given as the new-slice distance on the root, where no such spot is measured: infinity can never
// fall within a threshold.
constexpr double kDropFar = std::numeric_limits<double>::infinity();

// A seat with ord 3 at distance 41.7 is logged as "3@42", an absent one as "nil".
std::string dropCandidate(const std::optional<ArrangeDrag::SeatDistance>& seat) {
    return seat ? logText("%d@%.0f", seat->ord, seat->d) : std::string("nil");
}

std::string dropNumber(int n) {
    return std::to_string(n);
}

// The settle that carries a pill from under the hand (offset `hand` from `base`) to `to`.
platform::Size dropSettle(platform::Size hand, platform::Point to, platform::Point base) {
    // Offsets grow downward while screen y grows upward, hence the minus for x and the plus for y.
    // From base (100, 100) a hand of (50, -20) stands at (150, 120); for a target of (160, 130)
    // the result is (-10, 10), left of it and below.
    return {hand.width - (to.x - base.x), hand.height + (to.y - base.y)};
}

}  // namespace

// Fixed, so the furniture's settle survives the folder's list being rewritten.
const platform::Uuid ArrangeDrag::satFurnitureID{
    platform::Uuid::Bytes{0x5A, 0x7F, 0x0F, 0x12, 0x2E, 0x00, 0x40, 0x00, 0x80, 0x00, 0x00, 0x00,
                          0x00, 0x00, 0x00, 0x22}};

// Places and measures everything that the edit will move before making it, then glides the pill
// from those saved values. Nothing is touched when the model, the root's base table, the row or
// its seat is missing.
void ArrangeDrag::arrangeMainDrop(ArrangeSurface surface, int from, platform::Point at) {
    using K = SatHover::Op::Kind;
    namespace ui = platform::ui;
    // 1. Preparation.
    if (!model()) return;
    KestramondModel& m = *model();
    ArrangeDragState& d = dragState_;
    ArrangeMotion& motion = ArrangeMotion::shared();
    const bool root = surface == ArrangeSurface::root;
    const ArrangeMode::ArrangeSurfaceSpec spec = arrangeMode().arrangeSpec(surface);
    std::optional<SliceConfig> heldPill;
    if (root) {
        // endRoot drops this table, so a root drag that has already been finished stops here.
        if (!d.editDragBaseTable) return;
    } else if (from < 0 || from >= static_cast<int>(m.satelliteSlices.peek().size())) {
        return;
    }
    // from is a row index and heldSeat the seat that row stands on. Rows and seats need not agree,
    // so the two are kept apart below.
    const std::optional<int> heldSeatOrNone = spec.heldSeat(from);
    if (!heldSeatOrNone) return;
    const int heldSeat = *heldSeatOrNone;
    if (root) {
        // The pill is copied before the hover refresh, which may rearrange what is shown; from is
        // a row of the list as it stands now.
        if (from >= 0 && from < static_cast<int>(m.slices.peek().size()))
            heldPill = m.slices.peek()[static_cast<std::size_t>(from)];
        updateEditDragBody(at);
    } else {
        heldPill = m.satelliteSlices.peek()[static_cast<std::size_t>(from)];
        arrangeMainHover(ArrangeSurface::satellite, at, from);
    }
    const double pill = ConfigManager::shared().config().appearance.pillSize;

    // 2. Targets; 3. the decision.
    const DropTargets targets = arrangeDropTargets(surface, at, false);
    // On the root a shelf counts only at shelf radius and within 1.6 pill sizes: with a size of 60
    // that is 96, so one 100 away is dropped. The folder's shelf passes through unfiltered to
    // satMainDecision.
    const std::optional<SeatDistance> shelf =
        root ? (targets.shelf && targets.shelf->d <= 1.6 * pill && targets.atShelfRadius
                    ? targets.shelf
                    : std::nullopt)
             : targets.shelf;
    // Stays like this on a root without the fixed slot table or in the compass lane, where no
    // candidates are weighed.
    SatHover::Decision decision = SatHover::Decision::nothing();
    if (root) {
        if (RingMetrics::fixedSlotTable && session().lane() != TriggerStep::Lane::compass) {
            const std::optional<SliceConfig> row = rootRowSlice(heldSeat);
            SatHover::Candidates c;
            if (targets.main) {
                c.petalOrd = targets.main->ord;
                c.petalDist = targets.main->d;
            }
            // The filtered shelf goes in here, not targets.shelf, so a far shelf cannot win the
            // decision.
            if (shelf) {
                c.shelfOrd = shelf->ord;
                c.shelfDist = shelf->d;
            }
            c.atShelfRadius = targets.atShelfRadius;
            c.shelfReach = spec.shelfReach();
            c.newSliceDist = kDropFar;
            decision = arrangeDecision(ArrangeSurface::root, SatHover::Held::main(heldSeat),
                                       linkedAt(heldSeat), row && row->altAction(), c, 1.2 * pill);
        }
    } else {
        // The targets measured above are handed over, so the decision rests on the same distances
        // that the miss log prints. The threshold matches the root's: 72 for a pill size of 60.
        decision =
            satMainDecision(at, from, 1.2 * pill, MeasuredTargets{targets.main, targets.shelf});
    }

    // 4. Before the edit.
    const DrawnSeats before = root ? rootDrawnSlots(true) : satDrawnOrds(true);
    const std::optional<platform::Uuid> draggedID =
        heldPill ? std::optional<platform::Uuid>(heldPill->id) : std::nullopt;
    const std::optional<SliceConfig> heldAlt =
        heldPill ? heldPill->altAction() : std::optional<SliceConfig>();
    // The pills that travel with the hand, told to the motion report. The alternative belongs here
    // only while it has no slot of its own; with one, it does not ride along.
    std::unordered_set<platform::Uuid> heldIDs;
    if (draggedID) heldIDs.insert(*draggedID);
    if (heldAlt && !heldAlt->slot) heldIDs.insert(heldAlt->id);
    // Saved now because letGo sets the live offset to zero, and each settle below has to start
    // from where the hand really was.
    const platform::Size hand = m.hand.offset();
    // Also taken before the edit: afterwards the seat or row may hold another pill, and this point
    // would no longer be where the held one started.
    const std::optional<platform::Point> origin =
        root ? arrangeMode().slotScreenPoint(heldSeat)
             : ringFolders().satellitePillScreenPoint(from, std::nullopt, std::nullopt);
    std::optional<platform::Point> oldShelf;
    std::optional<platform::Point> anchor;
    const std::optional<RingFolders::BloomScreen> bloom =
        root ? std::nullopt
             : ringFolders().satBloomScreen(std::nullopt, std::nullopt, std::nullopt);
    if (!root) {
        // Where the alternative stood before the edit, needed if it is left behind and has to
        // glide to a row of its own.
        if (heldAlt)
            oldShelf = arrangeMode().arrangeShelfScreenPoint(
                ArrangeSurface::satellite, ringFolders().satAltShelfOrdinal(from));
        // The frozen anchor is kept in the bloom's coordinates, so it takes the bloom to turn it
        // into a screen point; without one the anchor stays empty.
        if (const std::optional<platform::Point>& frozen = m.editDragSatFrozenAnchor.peek();
            frozen && bloom)
            anchor = bloom->toScreen(*frozen);
    }
    // The base that the hand's offset is counted from. The root sets no anchor, so there this is
    // the origin.
    const std::optional<platform::Point> a = anchor ? anchor : origin;

    // 5. The scene for the drop record.
    if (const std::optional<SliceConfig> row = spec.rowSlice(heldSeat)) {
        const std::optional<SliceConfig> alt = row->altAction();
        recordArrangeScene(surface, SatHover::Held::main(heldSeat), alt && !alt->slot,
                           alt.has_value(), at);
    }

    const std::string prefix = root ? "[root] " : "[folder] ";
    std::string story = "main → ?";
    // The shelf road fills this in for the kinds it handles, the seat road before its switch. A
    // refused seat drop is therefore still marked with the op it tried.
    SatHover::Op liveOp = SatHover::Op::none();
    const auto snapBackRoot = [this] {
        publishReorder([this] { ringComposition().refreshFixedSlots(); });
    };
    const auto endRoot = [&] {
        // Each root exit from here on passes through this, while on the folder it does nothing, so
        // shared roads can call it freely.
        if (!root) return;
        d.editDragBaseTable.reset();
        baseSlotTable_.reset();
        d.editDragSourceSlot.reset();
        dragSourceSlot_.reset();
        d.satPetalPreviewTarget.reset();
        ui::withAnimation(std::nullopt, [&m] {
            writeChanged(m.editDragPreviewDst, std::nullopt);
            writeChanged(m.arrangePreview, std::nullopt);
            writeChanged(m.altDragOriginPin, std::nullopt);
        });
        arrangeClearMarkers();
        // Comes last, once the previews and markers are withdrawn, and compares against the seats
        // drawn before the edit.
        reportReleaseMotion(before, heldIDs, true);
    };
    const auto letGo = [&] {
        // The held index and the offset go together in one unanimated change. It must run before
        // beginSettle, so the glide takes over from the saved hand instead of adding to a live
        // offset.
        ui::withAnimation(std::nullopt, [&] {
            if (root) {
                writeChanged(m.editDragIndex, std::nullopt);
            } else {
                writeChanged(m.editDragSatIndex, std::nullopt);
                writeChanged(m.editDragSatID, std::nullopt);
            }
            m.hand.offset = platform::Size();
        });
    };

    // 10. Refusal road.
    if (decision.refusal) {
        // Tested ahead of the miss, since a refusal may come without a seat and would otherwise be
        // logged as a plain miss.
        const std::string refusal(*decision.refusal);
        if (root)
            snapBackRoot();
        else
            clearSatDragLive(false);
        arrangeMark("main → … · REFUSED (" + refusal + ")", std::nullopt);
        DebugLog::write([&] { return "[ARRANGE] main drop refused by resolver: " + refusal; });
        endRoot();
        return;
    }

    // 9. Miss road.
    if (!decision.seat || decision.op.kind == K::none) {
        if (root)
            snapBackRoot();
        else
            clearSatDragLive(false);
        if (draggedID) {
            letGo();
            platform::Size offset = hand;
            // With a frozen anchor the hand's offset is counted from there, yet the pill returns
            // to its origin. Anchor (100, 100), origin (110, 100) and hand (50, 0) give (40, 0).
            if (!root && origin && anchor) offset = dropSettle(hand, *origin, *anchor);
            motion.beginSettle(surface, *draggedID, offset);
        }
        arrangeMark("main → nothing · missed", std::nullopt);
        DebugLog::write([&] {
            return logText(
                "[ARRANGE] main drop missed — snap back | rel=(%.0f,%.0f) petal=%s shelf=%s "
                "reveal=%s thresh=%.0f",
                at.x, at.y, dropCandidate(targets.main).c_str(),
                dropCandidate(targets.shelf).c_str(), m.satRevealGhost.peek() ? "ON" : "off",
                1.2 * pill);
        });
        endRoot();
        return;
    }

    const SatHover::Op op = decision.op;
    // Used by the rotate case alone, which needs to know the side the hand arrived from.
    const std::optional<int> handCameFrom = d.arrangeHandCameFrom;
    const auto logMain = [](const std::string& rest) {
        DebugLog::write([&rest] { return "[ARRANGE] main " + rest; });
    };

    // 8 and 12. Shelf road.
    if (decision.seat->kind == SatHover::Seat::Kind::shelf) {
        // The callback edits the list it is given and returns whether the edit holds; the engine's
        // answer then chooses between gliding into place and snapping back.
        const bool committed = arrangeMode().arrangeEngine(
            surface, false, true, [&](std::vector<SliceConfig>& list, int slotCount) {
                switch (op.kind) {
                    case K::swapRows:
                        story = "couple → shelf · swap slices";
                        logMain(dropNumber(op.from) + " → shelf " + dropNumber(op.to) +
                                " (whole-slice SWAP, resolver)");
                        break;
                    case K::mainToAlt:
                        story = "main → shelf · demote";
                        logMain(dropNumber(op.from) + " → shelf " + dropNumber(op.to) +
                                " (engine mainToAlt, resolver)");
                        break;
                    case K::swapSides:
                        story = "couple/open → own ⌥ seat · faces swap";
                        logMain(dropNumber(op.from) + " → own shelf (sides swap, resolver)");
                        break;
                    // Any other op has no meaning on a shelf. Returning false here leaves liveOp
                    // at none and the drop ends as refused.
                    default:
                        return false;
                }
                liveOp = op;
                return SatHover::apply(op, list, slotCount, std::nullopt, draggedID, std::nullopt);
            });
        // The folder's live drag state is closed before its motion is reported. The root's report
        // waits for endRoot.
        if (!root) {
            clearSatDragLive(committed);
            if (committed) reportReleaseMotion(before, heldIDs, false);
        }
        if (!committed) story += " · REFUSED";
        arrangeMark(prefix + story, liveOp);
        if (!committed) {
            DebugLog::write("[ARRANGE] main→shelf refused — snap back (R4: no free ⌥ host)");
            const KestramondModel::ArrangeRefusalHint hint{
                "No room — every pill already has an alternative", surface, decision.seat->row};
            // The hint names the surface and the row aimed at, so a later refusal elsewhere
            // compares unequal and outlives this one's timer.
            m.arrangeRefusalHint = hint;
            const std::weak_ptr<bool> alive = weakSelf();
            // Cleared only when the hint on show is still this one.
            platform::MainQueue::asyncAfter(2.2, [this, alive, hint] {
                if (alive.expired() || !model()) return;
                if (model()->arrangeRefusalHint.peek() == hint)
                    model()->arrangeRefusalHint = std::nullopt;
            });
            endRoot();
            return;
        }
        letGo();
        if (root) {
            // No shelf within the root's limits means no landing point, and then the pill takes
            // its place without a glide.
            const std::optional<platform::Point> spot =
                shelf ? arrangeMode().arrangeShelfScreenPoint(ArrangeSurface::root, shelf->ord)
                      : std::nullopt;
            if (draggedID && spot && origin)
                motion.beginSettle(ArrangeSurface::root, *draggedID,
                                   dropSettle(hand, *spot, *origin));
        } else if (draggedID) {
            const std::vector<SliceConfig>& rows = m.satelliteSlices.peek();
            // After the edit the dragged pill may be the alternative of another row, so its host
            // is found by id and not by the old index. If no row carries it as an alternative, no
            // glide is started.
            const auto host = std::find_if(rows.begin(), rows.end(), [&](const SliceConfig& row) {
                const std::optional<SliceConfig> alt = row.altAction();
                return alt && alt->id == *draggedID;
            });
            if (host != rows.end()) {
                // Measured after the edit, from the host's present row, because the shelf's
                // ordinal follows from the row index.
                const std::optional<platform::Point> h = arrangeMode().arrangeShelfScreenPoint(
                    ArrangeSurface::satellite,
                    ringFolders().satAltShelfOrdinal(static_cast<int>(host - rows.begin())));
                if (h && a)
                    motion.beginSettle(ArrangeSurface::satellite, *draggedID,
                                       dropSettle(hand, *h, *a));
            }
        }
        endRoot();
        return;
    }

    // 7 and 11. Resolver road: a main seat or a new slice.
    const bool committed = arrangeMode().arrangeEngine(
        surface, false, true, [&](std::vector<SliceConfig>& list, int slotCount) {
            // Set before the switch, so the mark names the op even when its case returns false.
            liveOp = op;
            switch (op.kind) {
                case K::rotate:
                    story = "main → petal · INSERT (⇧ held)";
                    logMain(dropNumber(op.from) + " → " + dropNumber(op.to) +
                            " (INSERT, resolver, hand came from " +
                            (handCameFrom ? dropNumber(*handCameFrom) : std::string("—")) + ")");
                    return SatHover::apply(op, list, slotCount, std::nullopt, draggedID,
                                           handCameFrom);
                case K::swapMains: {
                    // The table is read before the edit and affects only the wording: with seats
                    // {0, 2, 4}, a drop on 2 is told as a swap and one on 3 as a move. Both go
                    // through the same apply.
                    const std::vector<int> table = DualList::slotTable(list, slotCount);
                    const bool occupied =
                        std::find(table.begin(), table.end(), op.to) != table.end();
                    story = occupied ? "main → petal · SWAP (L21 default)"
                                     : "main → empty petal · MOVE (a swap with nobody)";
                    logMain(dropNumber(op.from) + " → " + dropNumber(op.to) + " (" +
                            (occupied ? "SWAP mains" : "MOVE to an empty seat") + ", resolver)");
                    return SatHover::apply(op, list, slotCount, std::nullopt, draggedID,
                                           std::nullopt);
                }
                case K::swapRows:
                    story = "couple → petal · swap slices";
                    logMain(dropNumber(op.from) + " → " + dropNumber(op.to) +
                            " (whole-slice SWAP, resolver)");
                    return SatHover::apply(op, list, slotCount, std::nullopt, draggedID,
                                           std::nullopt);
                // Both folder ops go to applyFolderDrop instead of SatHover::apply, with the same
                // list and the same true-or-false answer.
                case K::makeFolder:
                    story = "main → pill core · MAKE FOLDER (§7)";
                    logMain(dropNumber(op.from) + " + " + dropNumber(op.to) +
                            " → NEW FOLDER (§7, resolver)");
                    return arrangeMode().applyFolderDrop(op, list, slotCount);
                case K::intoFolder:
                    story = "main → folder core · INTO FOLDER (§7)";
                    logMain(dropNumber(op.from) + " → INTO folder " + dropNumber(op.to) +
                            " (§7, resolver)");
                    return arrangeMode().applyFolderDrop(op, list, slotCount);
                case K::splitToNew: {
                    // Splitting belongs to the folder, and needs the dragged id to find its row.
                    if (root || !draggedID) return false;
                    if (op.atStart) {
                        // A split adds a row, so a list that already fills slotCount is refused
                        // before the story is changed.
                        if (static_cast<int>(list.size()) >= slotCount) return false;
                        story = "main → new FIRST slice · split";
                        DebugLog::write("[ARRANGE] main → NEW FIRST slice (split, resolver)");
                        return satSplitToStart(list, *draggedID, false);
                    }
                    // Looked up by id in the list the engine passes in, whose rows may differ from
                    // the order from was counted in.
                    const std::optional<int> source = satRow(*draggedID, list, slotCount);
                    if (!source) return false;
                    std::optional<int> largest;
                    // The new row goes past the highest seat in use, leaving gaps alone: slots 0,
                    // 1 and 4 give 5, and three rows without slots give 3. With slotCount 8 and
                    // slot 7 taken the result is 8, which is refused.
                    for (const SliceConfig& row : list)
                        if (row.slot && (!largest || *row.slot > *largest)) largest = row.slot;
                    const int newRow = largest ? *largest + 1 : static_cast<int>(list.size());
                    if (newRow >= slotCount) return false;
                    story = "main → new slice · split (⌥ promoted)";
                    logMain(dropNumber(*source) + " → " + dropNumber(newRow) +
                            " (split, resolver)");
                    return satSplitToEnd(list, slotCount, *source, newRow);
                }
                // The whole couple moves, so nothing is promoted and SatHover::apply alone decides
                // whether there is room.
                case K::moveRowToNew: {
                    if (root) return false;
                    const std::string end = op.atStart ? "FIRST" : "LAST";
                    story = "couple → new " + end + " slice · relocate";
                    DebugLog::write([&end] {
                        return "[ARRANGE] main → NEW " + end + " slice (relocate, resolver)";
                    });
                    return SatHover::apply(op, list, slotCount, std::nullopt, draggedID,
                                           std::nullopt);
                }
                // Ops meant for a shelf, such as mainToAlt or swapSides, end here as refused when
                // the decision names another kind of seat.
                default:
                    return false;
            }
        });
    // Folder only, because the root reports from endRoot and would otherwise do it twice.
    if (!root && committed) reportReleaseMotion(before, heldIDs, false);
    if (!committed) story += " · REFUSED";
    arrangeMark(prefix + story, liveOp);
    DebugLog::write([&] {
        return std::string("[DRAG] RELEASE main ring=") + (root ? "root" : "folder") +
               " → committed=" + (committed ? "true" : "false");
    });
    if (Probes::dragTraceActive) {
        Probes::dragTraceEvent(std::string("RELEASE main committed=") +
                               (committed ? "true" : "false"));
        Probes::dragTraceEnd(1.2);
    }
    if (!root) clearSatDragLive(committed);
    // The folder was already restored by clearSatDragLive(false); the root still needs its fixed
    // slots refreshed.
    if (!committed) {
        if (root) snapBackRoot();
        DebugLog::write("[ARRANGE] main rotate refused — snap back");
        endRoot();
        return;
    }
    letGo();
    if (root) {
        // The landing point is the seat measured at release. Without a main target there is
        // neither glide nor pin.
        const std::optional<platform::Point> spot =
            targets.main ? arrangeMode().slotScreenPoint(targets.main->ord) : std::nullopt;
        if (draggedID && spot && origin) {
            motion.beginSettle(ArrangeSurface::root, *draggedID, dropSettle(hand, *spot, *origin));
            // Seats are 45 degrees apart with seat 0 at the top, so ord 0 gives -90, 2 gives 0 and
            // 4 gives 90.
            motion.pin(ArrangeSurface::root, *draggedID, 45.0 * targets.main->ord - 90);
        }
        endRoot();
        return;
    }
    // On the folder the dropped pill, pinned on its new seat, glides in from the hand.
    const auto settleOnFolder = [&](const platform::Uuid& id, auto offsetTo) {
        // Searched by id in the list as it stands after the edit. A pill that has no row of its
        // own, for instance one now inside another folder, is left without pin or glide.
        const std::vector<SliceConfig>& rows = m.satelliteSlices.peek();
        const auto found = std::find_if(rows.begin(), rows.end(),
                                        [&id](const SliceConfig& row) { return row.id == id; });
        if (found == rows.end() || !bloom) return;
        const int index = static_cast<int>(found - rows.begin());
        const std::optional<platform::Point> n =
            ringFolders().satellitePillScreenPoint(index, std::nullopt, std::nullopt);
        // The angle belongs to the seat, so the row index is first turned into its seat.
        const std::optional<double> angle = spec.seatAngle(ringFolders().satRowSeat(index));
        if (!n || !angle) return;
        // Pinned even when offsetTo then gives nothing, so the pill holds its new seat with or
        // without a glide.
        motion.pin(ArrangeSurface::satellite, id, *angle);
        if (const std::optional<platform::Size> offset = offsetTo(*n))
            motion.beginSettle(ArrangeSurface::satellite, id, *offset);
    };
    if (draggedID) {
        settleOnFolder(*draggedID, [&](platform::Point n) -> std::optional<platform::Size> {
            if (!a) return std::nullopt;
            return dropSettle(hand, n, *a);
        });
    }
    // Covers both the split and the moved couple. If the alternative went along and has no row of
    // its own, settleOnFolder finds none and does nothing for it.
    if (decision.seat->kind == SatHover::Seat::Kind::newSlice && heldAlt) {
        // The alternative left behind stands as a pill of its own, gliding from its shelf.
        if (oldShelf && a)
            motion.beginSettle(ArrangeSurface::satellite, satFurnitureID,
                               {oldShelf->x - a->x, a->y - oldShelf->y});
        // The alternative was not in the hand, so its glide starts from its old shelf: shelf (180,
        // 130) and new place (200, 100) give (-20, -30), to the left and above.
        settleOnFolder(heldAlt->id, [&](platform::Point n) -> std::optional<platform::Size> {
            if (!oldShelf) return std::nullopt;
            return platform::Size(oldShelf->x - n.x, n.y - oldShelf->y);
        });
    }
}

}  // namespace kestramond
