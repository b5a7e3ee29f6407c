// The release of a held alternate in arrange mode, on the root ring or the open folder: the
// hover refreshed at the release point, the resolver's answer, then a refusal, a miss, its own
// shelf, or one engine edit; the moved pills glide from where the hand left them, and every
// outcome is marked and logged.

#include <algorithm>
#include <cmath>
#include <limits>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/ArrangeSurfaceSpec.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/Probes.h"
#include "Kestramond/session/ArrangeDragState.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingMetrics.h"
#include "KestramondCore/arrange/ArrangeMotion.h"
#include "KestramondCore/arrange/DualList.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

namespace {

// The offset that keeps a pill where the hand left it while its base moves from `from` to `to`.
platform::Size altRebased(platform::Size hand, platform::Point from, platform::Point to) {
    // Screen y grows upward while an offset's height grows downward, hence the opposite signs.
    // With hand {10, 5}, from (100, 100) and to (130, 120) the result is {-20, 25}: both describe
    // the screen point (110, 95).
    return {hand.width - (to.x - from.x), hand.height + (to.y - from.y)};
}

std::string altN(int n) {
    return std::to_string(n);
}

void altLog(const std::string& rest) {
    DebugLog::write([&rest] { return "[ARRANGE] ⌥ " + rest; });
}

}  // namespace

void ArrangeDrag::clearAltDragPreview(bool animated) {
    // Reset even without a model. The hover skips a seat equal to this target, so a stale value
    // would suppress the picture when the next drag reaches the same seat.
    dragState_.satAltPreviewTarget.reset();
    if (!model()) return;
    KestramondModel& m = *model();
    arrangeClearMarkers();
    const auto clear = [&m] {
        // The peeks keep an already empty value from being assigned again.
        if (m.arrangePreview.peek()) m.arrangePreview = std::nullopt;
        if (m.altDragOriginPin.peek()) m.altDragOriginPin = std::nullopt;
    };
    // A drop that edits nothing lets the seats travel back through publishReorder. After a commit
    // the callers pass false, because the settle offsets already carry the movement and the
    // preview has to vanish in one step.
    if (animated)
        publishReorder(clear);
    else
        platform::ui::withAnimation(std::nullopt, clear);
}

// Works in a fixed order: old screen points and offsets are read while the old list is still
// drawn, the engine edits the list, then the new points are read and each glide starts from the
// difference. Reading the old points after the edit would make that difference vanish. `from` is
// the host's row in the drawn list, `at` the release point on screen.
void ArrangeDrag::arrangeAltDrop(ArrangeSurface surface, int from, platform::Point at) {
    using K = SatHover::Op::Kind;
    const bool root = surface == ArrangeSurface::root;
    ArrangeDragState& d = dragState_;
    // Every way out of a root drop forgets the drag's seat tables.
    struct EndRoot {
        bool root;
        ArrangeDragState& d;
        std::optional<std::vector<int>>& base;
        ~EndRoot() {
            if (!root) return;
            // Done at scope exit and not at the start, because arrangeAltHome still reads this
            // table further down for a root alternate that has no slot of its own.
            d.editDragBaseTable.reset();
            base.reset();
        }
    } endRoot{root, d, baseSlotTable_};

    if (root)
        updateEditDragBody(at);
    else
        arrangeAltHover(surface, at, from);
    // Asked for again after the hover refresh, before the reference is taken that the rest of the
    // method uses.
    if (!model()) return;
    KestramondModel& m = *model();
    ArrangeMotion& motion = ArrangeMotion::shared();
    const ArrangeMode::ArrangeSurfaceSpec spec = arrangeMode().arrangeSpec(surface);
    // A copy, so that `host` keeps pointing at the slices as they were drawn at release, whatever
    // the edit does to the model's list.
    const std::vector<SliceConfig> drawn = root ? m.slices.peek() : m.satelliteSlices.peek();
    const SliceConfig* host = from >= 0 && from < static_cast<int>(drawn.size())
                                  ? &drawn[static_cast<std::size_t>(from)]
                                  : nullptr;
    // A row index outside the list gives no host and so ends in the same no-op as a host without
    // an alternate.
    const std::optional<SliceConfig> alt = host ? host->altAction() : std::nullopt;
    if (!alt) {
        if (root) {
            clearAltDragPreview(true);
            publishReorder([this] { ringComposition().refreshFixedSlots(); });
        } else {
            clearSatDragLive(false);
        }
        altLog("drop from " + altN(from) + ": no alt at host — no-op");
        return;
    }

    const platform::Uuid hostID = host->id;
    const platform::Uuid altID = alt->id;
    // An alternate without a stored slot is linked to its host: the two form a couple, and the
    // operations below then move the whole row or are told the host's id instead of the
    // alternate's.
    const bool linked = !alt->slot;
    const int home = arrangeAltHome(surface, from, *alt);
    const double pill = ConfigManager::shared().config().appearance.pillSize;
    // The release passes 1.2 pill sizes on both surfaces. The folder's hover passes 0.85, so
    // release and last hover frame can answer differently there: at a pill of 50 the limits are 60
    // and 42.5.
    const double threshold = 1.2 * pill;
    // The ids that count as being in the hand for the motion report: the alternate, and its host
    // too when the couple travels together.
    std::unordered_set<platform::Uuid> heldIDs{altID};
    if (linked) heldIDs.insert(hostID);

    const DropTargets targets = arrangeDropTargets(surface, at, false);
    SatHover::Decision decision = SatHover::Decision::nothing();
    DrawnSeats before;
    if (!root) {
        decision =
            satAltDecision(at, from, threshold, MeasuredTargets{targets.main, targets.shelf});
        // Taken before the edit; once the new list is drawn, the old seats can no longer be read
        // for the motion report.
        before = satDrawnOrds(true);
    } else {
        decision = arrangeDecision(ArrangeSurface::root, SatHover::Held::alt(home, linked), linked,
                                   true, measuredCandidates(targets), threshold);
        before = rootDrawnSlots(true);
    }
    recordArrangeScene(surface, SatHover::Held::alt(home, linked), linked, true, at);

    // Both offsets must be read now: letGoAlt sets the hand to zero after the commit, and the
    // glides start from the value it had at release.
    const platform::Size hand = m.hand.offset();
    const platform::Size makeWay = motion.makeWayOffset(surface, hostID);
    std::optional<platform::Point> originShelf;
    std::optional<platform::Point> oldHost;
    const std::optional<RingFolders::BloomScreen> bloom =
        root ? std::nullopt
             : ringFolders().satBloomScreen(std::nullopt, std::nullopt, std::nullopt);
    if (root) {
        originShelf = arrangeMode().arrangeShelfScreenPoint(ArrangeSurface::root, home);
        oldHost = arrangeMode().slotScreenPoint(home);
    } else {
        // originShelf is the point to which the hand offset is added. In a folder a frozen anchor,
        // converted to screen coordinates, goes before the current shelf point; without an anchor
        // or an open bloom the shelf point serves.
        if (const std::optional<platform::Point>& anchor = m.editDragSatFrozenAnchor.peek();
            anchor && bloom)
            originShelf = bloom->toScreen(*anchor);
        else
            originShelf = arrangeMode().arrangeShelfScreenPoint(ArrangeSurface::satellite, home);
        oldHost = ringFolders().satellitePillScreenPoint(from, std::nullopt, std::nullopt);
    }

    const std::string prefix = root ? "[root] " : "[folder] ";
    std::string label = "⌥ → ?";
    std::optional<SatHover::Op> applied;
    // Lets go of the alternate without animation. The settle offsets started afterwards cover the
    // distance from the hand to the new seat, so an animated reset would play a second movement on
    // top of them.
    const auto letGoAlt = [&] {
        platform::ui::withAnimation(std::nullopt, [&] {
            if (root) {
                writeChanged(m.editDragAltIndex, std::nullopt);
            } else {
                writeChanged(m.editDragSatAltIndex, std::nullopt);
                writeChanged(m.editDragSatAltID, std::nullopt);
            }
            m.hand.offset = platform::Size();
        });
    };
    // Shared ending for a drop that edits nothing: withdraws the preview, marks the outcome
    // without an operation and logs it. The root's motion is reported last, once its preview has
    // been told to go.
    const auto noApply = [&](const std::string& outcome, const std::string& line) {
        if (root)
            clearAltDragPreview(true);
        else
            clearSatDragLive(false);
        arrangeMark(prefix + outcome, std::nullopt);
        DebugLog::write("[ARRANGE] " + line);
        if (root) reportReleaseMotion(before, heldIDs, true);
    };

    // Tested before the seat, so a refusal is reported with its own text and not as a miss.
    if (decision.refusal) {
        const std::string text(*decision.refusal);
        noApply("⌥ → … · REFUSED (" + text + ")", "⌥ drop refused by resolver: " + text);
        return;
    }
    const std::optional<SatHover::Seat> seat = decision.seat;
    const SatHover::Op op = decision.op;
    const bool onShelf = seat && seat->kind == SatHover::Seat::Kind::shelf;
    // A shelf seat without an operation is let through here: it is not a miss but the alternate's
    // own shelf, handled next.
    if (!seat || (!onShelf && op.kind == K::none)) {
        noApply("⌥ → nothing · missed", "⌥ drop missed — snap back");
        return;
    }
    if (onShelf && op.kind == K::none) {
        // The anchor the hand started from can differ from where the shelf is drawn now, so the
        // hand offset is rebased between the two. When they coincide the glide starts at the plain
        // hand offset.
        if (!root && originShelf)
            if (const std::optional<platform::Point> to =
                    arrangeMode().arrangeShelfScreenPoint(ArrangeSurface::satellite, home))
                motion.beginSettle(ArrangeSurface::satellite, altID,
                                   altRebased(hand, *originShelf, *to));
        noApply("⌥ → own shelf · no move", "⌥ drop on own shelf " + altN(home) + " — no move");
        return;
    }

    // The path decides which points the glide runs between after the commit. A shelf seat goes
    // first, whatever the operation; a row swap on a petal is a petal trade just for an unlinked
    // alternate, while the same swap by a couple takes the general path.
    enum class Path { shelf, petalTrade, general };
    const Path path =
        onShelf ? Path::shelf
        : (op.kind == K::swapRows && seat->kind == SatHover::Seat::Kind::petal && !linked)
            ? Path::petalTrade
            : Path::general;
    const std::optional<int> cameFrom = d.arrangeHandCameFrom;
    // The callback edits the list it is handed and answers whether that worked. The label, and in
    // most cases `applied`, are set before the edit is tried, so that a refused drop can still be
    // marked with the name of what was attempted.
    const bool committed = arrangeMode().arrangeEngine(
        surface, false, true, [&](std::vector<SliceConfig>& list, int seats) -> bool {
            // A linked alternate is tracked by its host's id, since the row moves as one; a free
            // one by its own.
            const std::optional<platform::Uuid> dragged =
                linked ? std::optional<platform::Uuid>(hostID) : altID;
            if (path == Path::shelf) {
                switch (op.kind) {
                    case K::rotate:
                        label = "couple ⌥ → shelf · rotate pair";
                        altLog(altN(op.from) + " → shelf " + altN(op.to) + " (rotate, resolver)");
                        break;
                    case K::moveAlt:
                        label = "⌥ → shelf · the two ⌥ swap";
                        altLog(altN(op.from) + " → shelf " + altN(op.to) + " (moveAlt, resolver)");
                        break;
                    case K::swapRows:
                        label = linked ? "couple ⌥ → shelf · swap slices"
                                       : "⌥ → couple's shelf · trade slices";
                        altLog(altN(op.from) + " → shelf " + altN(op.to) +
                               " (whole-slice SWAP, resolver)");
                        break;
                    default:
                        return false;
                }
                applied = op;
                return SatHover::apply(op, list, seats, std::nullopt, dragged, cameFrom);
            }
            if (path == Path::petalTrade) {
                label = "⌥ → couple's petal · trade slices";
                altLog(altN(op.from) + " → linked row " + altN(op.to) +
                       " (whole-slice SWAP, resolver)");
                applied = op;
                return SatHover::apply(op, list, seats, std::nullopt, std::nullopt, std::nullopt);
            }
            // Changes the wording of the label only; the operation itself carries the take on to
            // applyFolderDrop.
            const bool altOnly = op.take == SatHover::Take::altOnly;
            switch (op.kind) {
                case K::rotate:
                    label = "couple ⌥ → petal · INSERT (⇧ held)";
                    altLog(altN(op.from) + " → " + altN(op.to) +
                           " (INSERT, resolver, hand came from " +
                           (cameFrom ? altN(*cameFrom) : std::string("—")) + ")");
                    applied = op;
                    return SatHover::apply(op, list, seats, std::nullopt, std::nullopt, cameFrom);
                case K::swapRows:
                    label = "couple ⌥ → petal · swap slices";
                    altLog(altN(op.from) + " → row " + altN(op.to) +
                           " (whole-slice SWAP, resolver)");
                    applied = op;
                    return SatHover::apply(op, list, seats, std::nullopt, std::nullopt,
                                           std::nullopt);
                case K::altToMain:
                    label = "⌥ → petal · promote to main";
                    altLog(altN(op.from) + " → main " + altN(op.to) + " (altToMain, resolver)");
                    applied = op;
                    return SatHover::apply(op, list, seats, std::nullopt, std::nullopt,
                                           std::nullopt);
                case K::swapSides:
                    label = "⌥ → own petal · sides swap";
                    altLog(altN(op.from) + " → own main (sides swap, resolver)");
                    applied = op;
                    // Source and target are the same seat, for example 3 and 3, which aims the
                    // promotion at the main of the alternate's own row.
                    return DualList::altToMain(list, seats, op.from, op.from);
                case K::splitToNew: {
                    if (root) return false;
                    applied = op;
                    if (op.atStart) {
                        label = "⌥ → new FIRST slice · split";
                        altLog("→ NEW FIRST slice (split, resolver)");
                        // Room at the start is judged by the number of rows: with 8 seats, a list
                        // of 8 rows takes no further slice.
                        if (static_cast<int>(list.size()) >= seats) return false;
                        return satSplitToStart(list, altID, true);
                    }
                    label = "⌥ → new LAST slice · promote";
                    // A linked alternate stores no slot, so its host's row stands in for it. If
                    // that is not found either, the log shows -1 and the edit is refused.
                    std::optional<int> rowSeat = alt->slot;
                    if (!rowSeat) rowSeat = satRow(hostID, list, seats);
                    // The highest stored seat, or the last row when none stores one.
                    std::optional<int> highest;
                    for (const SliceConfig& row : list)
                        if (row.slot) highest = std::max(highest.value_or(*row.slot), *row.slot);
                    // Rows storing seats 0, 2 and 5 give last = 5 and a new slice on 6. Four rows
                    // without stored seats give last = 3 and a new slice on 4.
                    const int last = highest.value_or(static_cast<int>(list.size()) - 1);
                    altLog(altN(rowSeat.value_or(-1)) + " → main " + altN(last + 1) +
                           " (altToMain to new row, resolver)");
                    // The limit here is the seat number, not the row count: with 8 seats and a
                    // highest stored seat of 7 the new one would be 8, which is refused even when
                    // a lower seat is empty.
                    if (!rowSeat || last + 1 >= seats) return false;
                    return DualList::altToMain(list, seats, *rowSeat, last + 1);
                }
                case K::moveRowToNew: {
                    if (root) return false;
                    const std::string where = op.atStart ? "FIRST" : "LAST";
                    label = "couple ⌥ → new " + where + " slice · relocate";
                    altLog("→ NEW " + where + " slice (relocate, resolver)");
                    applied = op;
                    // The couple moves as a whole, so the host's id is passed as the dragged one.
                    return SatHover::apply(op, list, seats, std::nullopt, hostID, std::nullopt);
                }
                case K::makeFolder:
                    label = altOnly ? "open ⌥ → pill core · SHE JOINS ALONE (§7)"
                                    : "⌥ → pill core · MAKE FOLDER (§7)";
                    altLog("row " + altN(op.from) + " + " + altN(op.to) +
                           " → NEW FOLDER (§7, resolver)");
                    applied = op;
                    return arrangeMode().applyFolderDrop(op, list, seats);
                case K::intoFolder:
                    label = altOnly ? "open ⌥ → folder core · SHE JOINS ALONE (§7)"
                                    : "⌥ → folder core · INTO FOLDER (§7)";
                    altLog("row " + altN(op.from) + " → INTO folder " + altN(op.to) +
                           " (§7, resolver)");
                    applied = op;
                    return arrangeMode().applyFolderDrop(op, list, seats);
                default:
                    return false;
            }
        });

    // The folder's live drag state ends here for both outcomes. The root withdraws its preview
    // further down, in the branch that belongs to its path.
    if (!root) {
        clearSatDragLive(committed);
        if (committed) reportReleaseMotion(before, heldIDs, false);
    }
    arrangeMark(prefix + label + (committed ? "" : " · REFUSED"), applied);
    const std::string ring = root ? "root" : "folder";
    DebugLog::write(std::string("[DRAG] RELEASE ⌥ ring=") + ring +
                    " → committed=" + (committed ? "true" : "false"));
    Probes::dragTraceEvent(std::string("RELEASE ⌥ committed=") + (committed ? "true" : "false"));
    Probes::dragTraceEnd(1.2);

    if (!committed) {
        if (root) clearAltDragPreview(true);
        if (path == Path::shelf) DebugLog::write("[ARRANGE] ⌥→shelf refused — snap back");
        if (path == Path::general) DebugLog::write("[ARRANGE] ⌥→main refused — snap back");
        if (root) reportReleaseMotion(before, heldIDs, true);
        return;
    }

    const std::vector<SliceConfig>& now = root ? m.slices.peek() : m.satelliteSlices.peek();
    // The edit may have reordered the rows, so `from` no longer identifies the alternate and it is
    // looked up by id. None means that no row holds it as an alternate any more, and the callers
    // then start no glide.
    const auto rowCarryingAlt = [&]() -> std::optional<int> {
        for (std::size_t i = 0; i < now.size(); ++i)
            if (const std::optional<SliceConfig> a = now[i].altAction(); a && a->id == altID)
                return static_cast<int>(i);
        return std::nullopt;
    };
    const auto fixedSeat = [](int row) -> std::optional<int> {
        if (!RingMetrics::fixedSlotTable || row < 0 ||
            row >= static_cast<int>(RingMetrics::fixedSlotTable->size()))
            return std::nullopt;
        return (*RingMetrics::fixedSlotTable)[static_cast<std::size_t>(row)];
    };
    // Comes before the glides: from here on the pill's distance from its seat has to come from the
    // settle offset alone, using the hand value saved above.
    letGoAlt();
    if (path == Path::shelf && root) {
        if (!linked) {
            const std::optional<platform::Point> from0 =
                arrangeMode().arrangeShelfScreenPoint(ArrangeSurface::root, home);
            const std::optional<platform::Point> to =
                targets.shelf ? arrangeMode().arrangeShelfScreenPoint(ArrangeSurface::root,
                                                                      targets.shelf->ord)
                              : std::nullopt;
            // The settle begins before the preview is dropped without animation, so the pill stays
            // where the hand left it while the seats underneath jump to the new list.
            if (from0 && to)
                motion.beginSettle(ArrangeSurface::root, altID, altRebased(hand, *from0, *to));
            clearAltDragPreview(false);
        } else {
            clearAltDragPreview(false);
            // Seats lie 45 degrees apart, starting at -90: seat 0 is pinned at -90 and seat 3 at
            // 45. The row is the one that carries the alternate after the edit.
            if (const std::optional<int> row = rowCarryingAlt())
                if (const std::optional<int> s = fixedSeat(*row))
                    motion.pin(ArrangeSurface::root, now[static_cast<std::size_t>(*row)].id,
                               *s * 45.0 - 90);
        }
    } else if (path == Path::shelf) {
        if (originShelf)
            if (const std::optional<int> row = rowCarryingAlt())
                if (const std::optional<platform::Point> to = arrangeMode().arrangeShelfScreenPoint(
                        ArrangeSurface::satellite, ringFolders().satAltShelfOrdinal(*row)))
                    motion.beginSettle(ArrangeSurface::satellite, altID,
                                       altRebased(hand, *originShelf, *to));
        // The couple's host had been pushed along with the hand. It is pinned to the angle of its
        // new seat, and its remaining offset is restated against that seat so that it does not
        // jump.
        if (linked && oldHost) {
            for (std::size_t i = 0; i < now.size(); ++i) {
                if (now[i].id != hostID) continue;
                const std::optional<platform::Point> p = ringFolders().satellitePillScreenPoint(
                    static_cast<int>(i), std::nullopt, std::nullopt);
                if (const std::optional<double> angle =
                        spec.seatAngle(ringFolders().satRowSeat(static_cast<int>(i))))
                    motion.pin(ArrangeSurface::satellite, hostID, *angle);
                // With makeWay {4, 6}, old point (200, 100) and new point (180, 130) the offset
                // becomes {24, 36}, which is the same place on screen. The height has the opposite
                // sign because screen y grows upward.
                if (p)
                    motion.rebaseMakeWay(ArrangeSurface::satellite, hostID,
                                         {makeWay.width + (oldHost->x - p->x),
                                          makeWay.height - (oldHost->y - p->y)});
                break;
            }
        }
    } else if (path == Path::petalTrade) {
        if (originShelf)
            if (const std::optional<int> row = rowCarryingAlt()) {
                std::optional<platform::Point> to;
                if (root) {
                    const std::optional<SliceConfig> a =
                        now[static_cast<std::size_t>(*row)].altAction();
                    // The alternate's own slot names its shelf on the root; a linked one sits at
                    // the seat of its row, taken from the fixed slot table. With neither, no glide
                    // starts.
                    const std::optional<int> s = a && a->slot ? a->slot : fixedSeat(*row);
                    if (s) to = arrangeMode().arrangeShelfScreenPoint(ArrangeSurface::root, *s);
                } else {
                    to = arrangeMode().arrangeShelfScreenPoint(
                        ArrangeSurface::satellite, ringFolders().satAltShelfOrdinal(*row));
                }
                if (to) motion.beginSettle(surface, altID, altRebased(hand, *originShelf, *to));
            }
        if (root) clearAltDragPreview(false);
    } else if (root) {
        // Both are read before clearMakeWay below, so the pill that had stepped aside can still
        // glide home from where it stood.
        const std::optional<platform::Uuid> madeWay = motion.makeWayID(ArrangeSurface::root);
        const platform::Size remainder = motion.makeWayRemainder(ArrangeSurface::root);
        // A swap of sides within the same row gets no glide toward another petal.
        if (targets.main && op.kind != K::swapSides && panel()) {
            const platform::Point centre{panel()->frame().midX(), panel()->frame().midY()};
            const std::optional<platform::Point> p1 = arrangeMode().slotScreenPoint(home);
            const std::optional<platform::Point> p2 =
                arrangeMode().slotScreenPoint(targets.main->ord);
            if (p1 && p2) {
                // The floor avoids a division by zero when the home seat coincides with the centre
                // of the panel.
                const double dist = std::max(p1->distance(centre), 0.001);
                const double k = (pill + dist + 30) / dist;
                // The starting point lies on the home seat's spoke, pill + 30 further out than the
                // seat. With a distance of 100 and a pill of 50, k is 1.8 and the point is 180
                // from the centre.
                const platform::Point origin{centre.x + (p1->x - centre.x) * k,
                                             centre.y + (p1->y - centre.y) * k};
                motion.beginSettle(ArrangeSurface::root, altID, altRebased(hand, origin, *p2));
                motion.pin(ArrangeSurface::root, altID, targets.main->ord * 45.0 - 90);
            }
        }
        motion.clearMakeWay(ArrangeSurface::root);
        platform::ui::withAnimation(std::nullopt,
                                    [&m] { writeChanged(m.arrangeInnerTarget, std::nullopt); });
        // Started after the make-way is cleared, so that the saved remainder is not added to an
        // offset still in force. A zero remainder needs no glide.
        if (madeWay && (remainder.width != 0 || remainder.height != 0))
            motion.beginSettle(ArrangeSurface::root, *madeWay, remainder);
        clearAltDragPreview(false);
    } else {
        if (originShelf)
            for (std::size_t i = 0; i < now.size(); ++i) {
                // A promoted alternate is now a row's own slice, so the search goes by the rows'
                // ids. After an operation that did not make it one, nothing matches and only the
                // make-way below is released.
                if (now[i].id != altID) continue;
                const std::optional<platform::Point> p = ringFolders().satellitePillScreenPoint(
                    static_cast<int>(i), std::nullopt, std::nullopt);
                const std::optional<double> angle =
                    spec.seatAngle(ringFolders().satRowSeat(static_cast<int>(i)));
                if (p && bloom && angle) {
                    motion.pin(ArrangeSurface::satellite, altID, *angle);
                    // After a swap of sides the pill is pinned to its angle but gets no settle
                    // offset.
                    if (op.kind != K::swapSides)
                        motion.beginSettle(ArrangeSurface::satellite, altID,
                                           altRebased(hand, *originShelf, *p));
                }
                break;
            }
        motion.releaseMakeWay(ArrangeSurface::satellite);
    }
    if (root) reportReleaseMotion(before, heldIDs, true);
}

}  // namespace kestramond
