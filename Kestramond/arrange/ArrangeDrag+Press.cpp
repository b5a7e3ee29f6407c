// The mouse-down of a ring whose pills can move: which root pill, shelf alternate, petal or petal
// alternate the pointer went down on, kept in the press record for the drag step and the release;
// a press on nothing may mark an empty seat box as pressed.

#include <cmath>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/LayerPopoverController.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/ArrangeDragState.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"

namespace kestramond {

namespace {

// Settles what a press holds before any movement. beginEditPress clears what the last press left
// in dragState_, then pickPressed tests circles around the drawn centres and sets at most one
// index, since it returns on the first hit. With a folder open only its petals and their
// alternates are candidates; otherwise the root pills and theirs are. The press point stored here
// is what endEditPress later looks for, so the release does nothing without it.
std::string pressField(const std::optional<int>& v) {
    return v ? std::to_string(*v) : std::string("nil");
}

// Squared distances are compared, so no root is taken; a point exactly on the edge counts as a
// hit.
bool pressHits(platform::Point at, platform::Point centre, double r) {
    const double dx = at.x - centre.x, dy = at.y - centre.y;
    return dx * dx + dy * dy <= r * r;
}

// The result points into the pill's own box, so it must not outlive the config or a change to it.
// An absent box and an empty one both give null.
const SliceConfig* pressAlt(const SliceConfig& pill) {
    return pill.altActionBox && !pill.altActionBox->empty() ? &pill.altActionBox->front() : nullptr;
}

}  // namespace

// Pushes the seat outward along the line from the hub by one pill size plus 30 points. With the
// hub at (0,0), a seat at (100,0) and a pill of 40, k is 1.7 and the result is (170,0).
platform::Point ArrangeDrag::shelfPointOutside(platform::Point hub, platform::Point seat,
                                               double pillSize) {
    // The floor keeps the division below from dividing by zero when the seat lies on the hub; the
    // result is then the hub itself.
    const double d = std::max(std::hypot(seat.x - hub.x, seat.y - hub.y), 0.001);
    const double k = (d + pillSize + 30) / d;
    return {hub.x + (seat.x - hub.x) * k, hub.y + (seat.y - hub.y) * k};
}

void ArrangeDrag::beginEditPress(platform::Point screenPoint) {
    ArrangeDragState& d = dragState_;
    LayerPopoverController& popover = LayerPopoverController::shared();
    // Read before close() below, so it tells whether the popover was showing when the press came.
    // It also stops this press from marking an empty seat.
    d.swallowArrangeClick = popover.panel && popover.panel->isVisible();
    popover.close();
    d.arrangeTickLast.clear();
    if (model()) {
        writeChanged(model()->folderHintRoot, std::nullopt);
        writeChanged(model()->folderHintSat, std::nullopt);
    }
    d.editPressPoint = screenPoint;
    // Mirrors editPressPoint for HotkeyManager; endEditPress clears the two together, so they must
    // be set together.
    HotkeyManager::editPressPointSet = true;
    if (model()) model()->hand.pressPoint = ringHand().viewPoint(screenPoint);
    // All five go before picking, because pickPressed only sets an index and never clears one; a
    // leftover would count as picked below.
    d.editPressPillIndex.reset();
    d.editPressAltIndex.reset();
    d.editPressSatIndex.reset();
    d.editPressSatAltIndex.reset();
    d.editPressSatGhost.reset();
    if (model()) pickPressed(screenPoint);

    DebugLog::write([&] {
        return "[EDITDRAG] press pill=" + pressField(d.editPressPillIndex) +
               " alt=" + pressField(d.editPressAltIndex) +
               " sat=" + pressField(d.editPressSatIndex) +
               " satAlt=" + pressField(d.editPressSatAltIndex) +
               " satGhost=" + pressField(d.editPressSatGhost);
    });
    const bool picked = d.editPressPillIndex || d.editPressAltIndex || d.editPressSatIndex ||
                        d.editPressSatAltIndex || d.editPressSatGhost;
    // Stays empty when something was picked or the popover was up, and writing the empty key
    // removes an older mark.
    std::optional<EmptySeatKey> key;
    if (!picked && !d.swallowArrangeClick)
        if (const std::optional<ArrangeMode::EmptySeatBox> box =
                arrangeMode().emptySeatBox(screenPoint))
            key = arrangeMode().emptySeatKey(*box);
    if (model()) writeChanged(model()->pressedEmptySeat, key);
}

// The first candidate within half a pill plus 6 points wins, so the lower index takes a tie.
void ArrangeDrag::pickPressed(platform::Point at) {
    ArrangeDragState& d = dragState_;
    // Dereferenced without a check: the caller must have made sure there is a model, as
    // beginEditPress does.
    const KestramondModel& m = *model();
    const double pill = ConfigManager::shared().config().appearance.pillSize;
    const double r = 0.5 * pill + 6;
    const std::vector<SliceConfig>& roots = m.slices.peek();
    const std::vector<SliceConfig>& petals = m.satelliteSlices.peek();
    const std::optional<int> parent = m.satelliteParent.peek();

    // Petals are tried before their alternates, so a petal wins where the circles overlap. The
    // block ends in a return, so root pills can't be picked while a folder is open in arrange
    // mode.
    if (parent && m.editArrangeMode.peek()) {
        for (std::size_t j = 0; j < petals.size(); ++j) {
            // An empty seat is not picked, which lets beginEditPress go on to its empty seat test.
            if (ringHand().satSeatIsEmpty(petals[j])) continue;
            const std::optional<platform::Point> c = ringFolders().satellitePillScreenPoint(
                static_cast<int>(j), std::nullopt, std::nullopt);
            if (c && pressHits(at, *c, r)) {
                d.editPressSatIndex = static_cast<int>(j);
                return;
            }
        }
        if (*parent >= static_cast<int>(roots.size()) || !ringGeometry().pillScreenPoint(*parent))
            return;
        const std::optional<RingFolders::BloomScreen> bloom =
            ringFolders().satBloomScreen(std::nullopt, std::nullopt, std::nullopt);
        for (std::size_t k = 0; k < petals.size(); ++k) {
            if (!pressAlt(petals[k])) continue;
            const std::optional<platform::Point> seat = ringFolders().satSeatScreenPoint(
                ringFolders().satAltShelfOrdinal(static_cast<int>(k)));
            if (!bloom || !seat) continue;
            const platform::Point hub = bloom->toScreen(bloom->g.center);
            if (pressHits(at, shelfPointOutside(hub, *seat, pill), r)) {
                d.editPressSatAltIndex = static_cast<int>(k);
                return;
            }
        }
        return;
    }
    // A folder open outside arrange mode leaves the press holding nothing.
    if (parent) return;

    for (std::size_t i = 0; i < roots.size(); ++i) {
        if (ringHand().rootSeatIsEmpty(roots[i], static_cast<int>(i), roots)) continue;
        const std::optional<platform::Point> c =
            ringGeometry().pillScreenPoint(static_cast<int>(i));
        if (c && pressHits(at, *c, r)) {
            d.editPressPillIndex = static_cast<int>(i);
            return;
        }
    }
    // Root pills can be picked in or out of arrange mode, their alternates only in it. The panel
    // is needed because its middle serves as the hub.
    if (!m.editArrangeMode.peek() || !panel()) return;
    const platform::Point hub{panel()->frame().midX(), panel()->frame().midY()};
    for (std::size_t i = 0; i < roots.size(); ++i) {
        const SliceConfig* alt = pressAlt(roots[i]);
        if (!alt) continue;
        // An alternate with a slot of its own is looked for beyond that slot; without one, or when
        // the slot has no screen point, beyond its own pill.
        std::optional<platform::Point> seat;
        if (alt->slot) seat = arrangeMode().slotScreenPoint(*alt->slot);
        if (!seat) seat = ringGeometry().pillScreenPoint(static_cast<int>(i));
        if (!seat) continue;
        if (pressHits(at, shelfPointOutside(hub, *seat, pill), r)) {
            d.editPressAltIndex = static_cast<int>(i);
            return;
        }
    }
}

}  // namespace kestramond
