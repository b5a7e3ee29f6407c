// The drag step of an edit press: events throttled to one step per 0.0083 s (a newer point
// parks for the frame clock), the drag engaged once past 6 points of travel, then the hand moved
// and the hover asked on every step.

#include <cmath>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/carry/RingCarry.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/Probes.h"
#include "Kestramond/session/ArrangeDragState.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingMetrics.h"
#include "KestramondCore/arrange/ArrangeMotion.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

// Not 1/120: a step every 8.3 ms keeps up with a 120 Hz display without running twice a frame.
constexpr double kDragStepGap = 0.0083;
// Travel is measured straight from the press and compared with <=, so exactly 6 points is still a
// press: 3 across and 4 up gives 5 and stays put, while 6 across and 1 up gives about 6.08 and
// engages.
constexpr double kDragEngageTravel = 6;

// Returns a pointer to the first entry of the slice's own box, so it is good only while that slice
// stays alive and its box unchanged. Null stands for both a missing box and an empty one.
const SliceConfig* dragAlt(const SliceConfig& pill) {
    return pill.altActionBox && !pill.altActionBox->empty() ? &pill.altActionBox->front() : nullptr;
}

// Shortens a pill's name for the log: the label, else the name, else a dot. The cut is at 18 code
// points, not bytes: each round takes one lead byte and then every continuation byte (10xxxxxx)
// after it, so a multi-byte character such as ⌥ counts once and is never split.
std::string dragName(const SliceConfig* pill) {
    if (!pill) return "—";
    std::string name = !pill->label.empty() ? pill->label : pill->name.value_or("·");
    if (name.empty()) name = "·";
    std::size_t bytes = 0;
    for (int chars = 0; bytes < name.size() && chars < 18; ++chars) {
        ++bytes;
        while (bytes < name.size() && (static_cast<unsigned char>(name[bytes]) & 0xC0) == 0x80)
            ++bytes;
    }
    return name.substr(0, bytes);
}

// An alt with its own slot sits apart from its host and is logged with that seat; one without a
// slot is linked and travels with the host.
std::string dragPartner(const SliceConfig* alt) {
    if (!alt) return "";
    return alt->slot ? " open@" + std::to_string(*alt->slot) : std::string(" LINKED");
}

std::string dragField(const std::optional<int>& v) {
    return v ? std::to_string(*v) : std::string("nil");
}

// Turns an optional index into a row, with null for no index, a negative one or one past the end.
// The pointer reaches into the list itself, so it must not outlive a change to that list.
template <class T>
const T* dragAt(const std::vector<T>& list, const std::optional<int>& index) {
    if (!index || *index < 0 || *index >= static_cast<int>(list.size())) return nullptr;
    return &list[static_cast<std::size_t>(*index)];
}

}  // namespace

// The pointer-event half of the throttle. An event either runs the body at once or overwrites the
// parked point, so only the newest waits and stepParkedDrag picks it up on a later frame.
void ArrangeDrag::updateEditDrag(platform::Point screenPoint) {
    ArrangeDragState& d = dragState_;
    const double t = platform::Clock::shared().mediaTime();
    if (AppPaths::isDevBuild()) {
        // Zero means that no window has been opened yet. The count is logged and restarted once a
        // window is at least a second old, and it includes the events that only park.
        if (d.dragRateWindowStart == 0) d.dragRateWindowStart = t;
        ++d.dragEventCount;
        if (t - d.dragRateWindowStart >= 1) {
            DebugLog::write("[DRAG-RATE] " + std::to_string(d.dragEventCount) + " moves/s");
            d.dragEventCount = 0;
            d.dragRateWindowStart = t;
        }
    }
    // With the last step at 10.000 s, an event at 10.005 parks and returns, while one at 10.009
    // runs straight away.
    if (t - d.lastDragPublishAt < kDragStepGap) {
        d.pendingDragCursor = screenPoint;
        return;
    }
    d.lastDragPublishAt = t;
    // A point parked earlier is older than this one. Left in place, the frame clock would run it
    // next and pull the pill back.
    d.pendingDragCursor.reset();
    updateEditDragBody(screenPoint);
}

// The frame clock's half of the throttle: the newest parked point runs once.
void ArrangeDrag::stepParkedDrag() {
    ArrangeDragState& d = dragState_;
    if (!d.pendingDragCursor) return;
    // The slot is emptied before the body runs, so one parked point gives one step.
    const platform::Point p = *std::exchange(d.pendingDragCursor, std::nullopt);
    // Stamping the time here too makes pointer events and frame steps share one gap; an event
    // right after this step parks again.
    d.lastDragPublishAt = platform::Clock::shared().mediaTime();
    updateEditDragBody(p);
}

// One step of whatever the press turned into. A copy drag and a spring move have their own updates
// and take the point first; otherwise the press is engaged when it has travelled far enough, the
// hand is moved, and the hover is asked with the same point.
void ArrangeDrag::updateEditDragBody(platform::Point screenPoint) {
    ArrangeDragState& d = dragState_;
    if (!d.editPressPoint || !model()) return;
    KestramondModel& m = *model();
    if (libraryDrag_.copyDrag) {
        updateCopyDrag(screenPoint);
        return;
    }
    if (ringCarry().springCarry().springMove) {
        ringCarry().updateSpringMove(screenPoint);
        return;
    }
    const platform::Point press = *d.editPressPoint;
    // There is no separate flag for an engaged drag: one of these five model markers being set is
    // the sign, and engageEditDrag sets them from the press.
    const bool engaged = m.editDragIndex.peek() || m.editDragAltIndex.peek() ||
                         m.editDragSatIndex.peek() || m.editDragSatAltIndex.peek() ||
                         m.editDragSatGhost.peek();
    if (!engaged) {
        if (std::hypot(screenPoint.x - press.x, screenPoint.y - press.y) <= kDragEngageTravel)
            return;
        // A press that landed on nothing draggable would set no marker, so without this check
        // every later step would engage again.
        if (!d.editPressPillIndex && !d.editPressAltIndex && !d.editPressSatIndex &&
            !d.editPressSatAltIndex && !d.editPressSatGhost)
            return;
        // Asked before the markers are set, so a press that becomes a copy drag never engages its
        // source as an ordinary drag.
        if (beginCopyDragIfOption(screenPoint)) return;
        engageEditDrag();
    }
    // Measured from the press rather than added up, so throttled events lose no distance. The y
    // axis is flipped: a press at (100, 200) with the cursor at (110, 230) gives an offset of (10,
    // -30).
    m.hand.offset = platform::Size{screenPoint.x - press.x, -(screenPoint.y - press.y)};
    if (session().lane() == TriggerStep::Lane::compass && m.editArrangeMode.peek() &&
        m.editDragIndex.peek()) {
        // A compass drop is one of two things: a free seat fills emptySlot, any other kind fills
        // displaced. At most one of the pair is set, and with no drop both are empty, which clears
        // the earlier preview.
        const std::optional<CompassDrop> drop =
            compassDropTarget(*m.editDragIndex.peek(), screenPoint);
        const bool free = drop && drop->kind == CompassDrop::Kind::freeFixtureSeat;
        const std::optional<int> displaced =
            drop && !free ? std::optional<int>(drop->value) : std::nullopt;
        const std::optional<int> emptySlot = free ? std::optional<int>(drop->value) : std::nullopt;
        // Written only on a change, and the dragged index goes along with the displaced one so
        // that both are set or both cleared.
        if (displaced != m.compassPreviewDisplaced.peek()) {
            m.compassPreviewDisplaced = displaced;
            m.compassPreviewDragged = displaced ? m.editDragIndex.peek() : std::optional<int>{};
        }
        if (emptySlot != m.compassPreviewEmptySlot.peek()) m.compassPreviewEmptySlot = emptySlot;
    }
    arrangeHover(m.arrangeDragSurface().value_or(ArrangeSurface::root), screenPoint);
}

// Turns the press into a live drag: copies its indexes into the model's markers, notes ids and
// home positions while the rows still stand as pressed, then chooses the slot table the drag will
// work from. The markers set here make the next step skip this call.
void ArrangeDrag::engageEditDrag() {
    ArrangeDragState& d = dragState_;
    KestramondModel& m = *model();
    const std::vector<SliceConfig>& roots = m.slices.peek();
    const std::vector<SliceConfig>& petals = m.satelliteSlices.peek();
    const double pill = ConfigManager::shared().config().appearance.pillSize;

    m.editDragIndex = d.editPressPillIndex;
    m.editDragAltIndex = d.editPressAltIndex;
    m.editDragSatIndex = d.editPressSatIndex;
    const SliceConfig* petal = dragAt(petals, d.editPressSatIndex);
    m.editDragSatID = petal ? std::optional<platform::Uuid>(petal->id) : std::nullopt;
    m.editDragSatAltIndex = d.editPressSatAltIndex;
    const SliceConfig* altHost = dragAt(petals, d.editPressSatAltIndex);
    const SliceConfig* petalAlt = altHost ? dragAlt(*altHost) : nullptr;
    m.editDragSatAltID = petalAlt ? std::optional<platform::Uuid>(petalAlt->id) : std::nullopt;
    m.editDragSatGhost = d.editPressSatGhost;

    // Where the held satellite pill's home is drawn while it is away.
    m.editDragSatFrozenAnchor = std::nullopt;
    const std::optional<RingFolders::BloomScreen> bloom =
        petal || altHost ? ringFolders().satBloomScreen(std::nullopt, std::nullopt, std::nullopt)
                         : std::nullopt;
    // A seat below zero means the folder's centre, and one past the last petal gives no point. It
    // reads bloom unchecked, so callers must test bloom first, as both branches below do.
    auto seatCentre = [&](int seat) -> std::optional<platform::Point> {
        const std::vector<platform::Point>& centres = bloom->g.petalCenters;
        if (seat >= static_cast<int>(centres.size())) return std::nullopt;
        return seat < 0 ? bloom->g.center : centres[static_cast<std::size_t>(seat)];
    };
    if (altHost && bloom) {
        // An alt with its own slot is drawn at that seat, a linked one at its host's seat; either
        // way the anchor is then moved to the shelf outside the petal.
        const int seat = petalAlt && petalAlt->slot
                             ? *petalAlt->slot
                             : ringFolders().satRowSeat(*d.editPressSatAltIndex);
        if (const std::optional<platform::Point> s = seatCentre(seat))
            m.editDragSatFrozenAnchor = shelfPointOutside(bloom->g.center, *s, pill);
    } else if (petal && bloom) {
        if (const std::optional<platform::Point> s =
                seatCentre(ringFolders().satRowSeat(*d.editPressSatIndex)))
            m.editDragSatFrozenAnchor = *s;
    }

    const SliceConfig* altRow = dragAt(roots, d.editPressAltIndex);
    const SliceConfig* rowAlt = altRow ? dragAlt(*altRow) : nullptr;
    // Also true for a row with no alt at all, which is why rowAlt is tested again below before its
    // id is read.
    const bool heldAltLinked = altRow && (!rowAlt || !rowAlt->slot);
    const bool rootMainHeld = d.editPressPillIndex && !d.editPressSatIndex &&
                              !d.editPressSatAltIndex && !d.editPressSatGhost;
    const bool compass = session().lane() == TriggerStep::Lane::compass;
    std::optional<std::vector<int>> base;
    // Only a root main or a linked alt outside the compass lane gets a base table. It matters at
    // the release: arrangeDrop sends a root main without one to the loose drop instead of the
    // slot-based one.
    if ((rootMainHeld || heldAltLinked) && !compass) base = RingMetrics::fixedSlotTable;
    d.editDragBaseTable = base;
    baseSlotTable_ = base;
    std::optional<int> source;
    if (RingMetrics::fixedSlotTable && !compass && d.editPressPillIndex &&
        *d.editPressPillIndex < static_cast<int>(RingMetrics::fixedSlotTable->size()))
        source = (*RingMetrics::fixedSlotTable)[static_cast<std::size_t>(*d.editPressPillIndex)];
    dragSourceSlot_ = source;
    d.editDragSourceSlot = source;

    if (heldAltLinked && rowAlt) {
        // The origin is a slot, not a row: with a base table of {0, 2, 5} and a host at index 1
        // the pin is 2. Without a table, or past its end, the row index itself is used.
        int pin = *d.editPressAltIndex;
        if (base && pin < static_cast<int>(base->size()))
            pin = (*base)[static_cast<std::size_t>(pin)];
        m.altDragOriginPin = std::unordered_map<platform::Uuid, int>{{rowAlt->id, pin}};
    }

    // Preview and swap state from an earlier drag would make the first hover of this one look
    // already answered, so it is cleared before any hover runs.
    d.satPetalPreviewTarget.reset();
    d.swapUnderHandSeat.reset();
    d.swapPreviewSpent.reset();
    d.swapCommittedUnderHand = false;
    arrangeMode().markDragUndoStart();
    d.dragSidesSwaps = 0;
    d.dragSidesSwapLast.reset();

    const SliceConfig* mainRow = rootMainHeld ? dragAt(roots, d.editPressPillIndex) : nullptr;
    const SliceConfig* mainAlt = mainRow ? dragAlt(*mainRow) : nullptr;
    // The id given is that of the half not in the hand: the linked alt when the main is held, the
    // host row when the alt is held. A main whose alt has its own slot moves alone and starts no
    // couple.
    if (mainAlt && !mainAlt->slot)
        ArrangeMotion::shared().coupleBegin(ArrangeSurface::root, mainAlt->id, true);
    else if (heldAltLinked)
        ArrangeMotion::shared().coupleBegin(ArrangeSurface::root, altRow->id, false);

    d.arrangeHandSeat.reset();
    d.arrangeHandCameFrom.reset();
    d.arrangeHandPoint.reset();

    DebugLog::write("[EDITDRAG] engaged pill=" + dragField(d.editPressPillIndex) +
                    " alt=" + dragField(d.editPressAltIndex));
    std::string label = "?";
    if (petal) {
        const SliceConfig* partner = dragAlt(*petal);
        label = "FOLDER main '" + dragName(petal) +
                "' row=" + std::to_string(*d.editPressSatIndex) + " partner=" + dragName(partner) +
                dragPartner(partner);
    } else if (altHost) {
        label = "FOLDER ⌥ '" + dragName(petalAlt) + "' host='" + dragName(altHost) +
                "' row=" + std::to_string(*d.editPressSatAltIndex) + dragPartner(petalAlt);
    } else if (const SliceConfig* held = dragAt(roots, d.editPressPillIndex)) {
        label = "ROOT main '" + dragName(held) + "' index=" + std::to_string(*d.editPressPillIndex);
    } else if (altRow) {
        label = "ROOT ⌥ '" + dragName(rowAlt) + "' host='" + dragName(altRow) + "'";
    }
    DebugLog::write("[DRAG] GRAB " + label);
    Probes::dragTraceBegin(label);
}

}  // namespace kestramond
