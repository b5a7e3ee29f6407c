// Every engaged drag step ends here: the hand's place and direction, the tray's drop flag, the
// ring window kept on top and grown, and the hover decider that fits what is held; over the tray
// every arrange preview is withdrawn instead. Also the way back of a sides swap made under the
// hand.

#include <cmath>
#include <numbers>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/ArrangeText.h"
#include "Kestramond/arrange/columns/TrayPanel.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/ArrangeDragState.h"
#include "Kestramond/usage/PillLibrary.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/arrange/ArrangeMotion.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

namespace {

// One above the system's overlay level, so the held pill passes over every other window.
constexpr int kHoverLevel = 103;
// Closer to the hub than this, a small move of the hand turns its angle a lot, so trackHandSeat
// keeps the last direction instead of a jittering one.
constexpr double kHoverDeadZone = 20;

}  // namespace

void ArrangeDrag::arrangeHover(ArrangeSurface surface, platform::Point cursor) {
    if (!model()) return;
    const KestramondModel& m = *model();
    // Stored ahead of each branch, so the point is current over the tray and the folder too, where
    // this method returns early.
    dragState_.arrangeHandPoint = cursor;
    const TrayPanel& tray = TrayPanel::shared();
    // The frame alone is not enough: a hidden or click-through panel still has one, and the ring
    // beneath it must go on taking the drag.
    const bool overTray = tray.panel && tray.panel->isVisible() &&
                          !tray.panel->ignoresMouseEvents() && tray.panel->frame().contains(cursor);
    PillLibrary& library = PillLibrary::shared();
    if (library.trayDropActive() != overTray) library.trayDropActive = overTray;
    if (panel()) {
        if (panel()->level() != kHoverLevel) panel()->setLevel(kHoverLevel);
        arrangeMode().setHandRoom(true);
    }
    // The tray wins wherever it overlaps the ring. Returning here keeps the deciders below from
    // putting back the previews just withdrawn.
    if (overTray) {
        trayIntentHover(surface, cursor);
        return;
    }
    if (surface == ArrangeSurface::satellite) {
        // On the folder a single decider runs per step, tried in the order main pill, alternative,
        // ghost.
        if (const std::optional<int> petal = m.editDragSatIndex.peek())
            arrangeMainHover(surface, cursor, *petal);
        else if (const std::optional<int> alt = m.editDragSatAltIndex.peek())
            arrangeAltHover(surface, cursor, *alt);
        else if (const std::optional<int> ghost = m.editDragSatGhost.peek())
            satGhostHover(cursor, *ghost);
        return;
    }
    // Runs ahead of the root deciders, so they see the direction of this step and not of the last
    // one.
    trackHandSeat(cursor);
    // Two separate tests, unlike the folder's chain: with both indices set, the alternative is
    // fitted first and the main after it.
    if (const std::optional<int> alt = m.editDragAltIndex.peek())
        arrangeAltHover(surface, cursor, *alt);
    if (const std::optional<int> main = m.editDragIndex.peek())
        arrangeMainHover(surface, cursor, *main);
}

void ArrangeDrag::trackHandSeat(platform::Point cursor) {
    const std::optional<platform::Point> top = arrangeMode().slotScreenPoint(0);
    const std::optional<platform::Point> bottom = arrangeMode().slotScreenPoint(4);
    if (!top || !bottom) return;
    // Seats 0 and 4 stand opposite each other, so their midpoint is the centre of the ring. With
    // either point unavailable the stored direction stays as it was.
    const platform::Point hub{(top->x + bottom->x) / 2, (top->y + bottom->y) / 2};
    const double vx = cursor.x - hub.x, vy = cursor.y - hub.y;
    if (std::hypot(vx, vy) <= kHoverDeadZone) return;
    // Screen y points up: clockwise from the top, 0 up, 2 right, 4 down, 6 left.
    const double steps = (std::atan2(vy, vx) * (-180 / std::numbers::pi) + 90) / 45;
    // Right of the hub, (100, 0), gives 90 / 45 = 2. Up and to the left, (-100, 100), gives (-135
    // + 90) / 45 = -1, which the added 8 turns into 7; a bare % would leave it negative.
    const int direction = ((static_cast<int>(std::round(steps)) % 8) + 8) % 8;
    ArrangeDragState& d = dragState_;
    // Without this return a second step inside the same sector would copy the current direction
    // into arrangeHandCameFrom and lose the one the hand really came from, which a rotating drop
    // reads.
    if (d.arrangeHandSeat == direction) return;
    d.arrangeHandCameFrom = d.arrangeHandSeat;
    d.arrangeHandSeat = direction;
}

void ArrangeDrag::trayIntentHover(ArrangeSurface surface, platform::Point cursor) {
    if (!model()) return;
    KestramondModel& m = *model();
    // An odd count means a sides swap is standing now; after an even count the sides are back
    // where they began and there is nothing to undo.
    if (dragState_.dragSidesSwaps % 2 == 1) undoSidesSwap(surface, cursor, "over the strip");
    if (m.arrangePreview.peek()) publishReorder([&m] { m.arrangePreview = std::nullopt; });
    ArrangeMotion::shared().clearMakeWay(surface);
    if (m.arrangeInnerTarget.peek() || m.arrangeOuterTarget.peek() || m.arrangeSliceTarget.peek())
        platform::ui::withAnimation(std::nullopt, [&m] {
            writeChanged(m.arrangeInnerTarget, std::nullopt);
            writeChanged(m.arrangeOuterTarget, std::nullopt);
            writeChanged(m.arrangeSliceTarget, std::nullopt);
        });
}

// Puts the sides back by repeating the recorded swap with the same seat and op, since swapping
// twice restores the start. Returns false, changing nothing, when the count is even or no swap is
// recorded.
bool ArrangeDrag::undoSidesSwap(ArrangeSurface surface, platform::Point cursor,
                                const std::string& why) {
    ArrangeDragState& d = dragState_;
    if (d.dragSidesSwaps % 2 == 0 || !d.dragSidesSwapLast) return false;
    // A copy, so the seat, op and id used below stay the same even if the member is rewritten
    // during the swap.
    const SidesSwapMade last = *d.dragSidesSwapLast;
    DebugLog::write([&] {
        return "[ARRANGE] the sides swap under the hand goes back — " + why + " (seat " +
               std::to_string(last.seat) + ", op " + ArrangeText::op(last.op) + ")";
    });
    arrangeSwapUnderHand(surface, last.seat, last.op, cursor, last.heldID);
    d.swapUnderHandSeat.reset();
    // Worked out from the counter again after the swap rather than set to false, so the flag and
    // the count cannot disagree.
    d.swapCommittedUnderHand = d.dragSidesSwaps % 2 == 1;
    return true;
}

}  // namespace kestramond
