// The mouse-up that ends every arrange or edit press: the copy drag, the spring and the carry
// finish first; a held pill is dropped through the dispatch; every trace of the drag leaves the
// view model; a press that held nothing and did not travel becomes a click at the press point.

#include <cmath>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/carry/RingCarry.h"
#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/ArrangeDragState.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingCapture.h"
#include "KestramondCore/arrange/ArrangeMotion.h"

namespace kestramond {

namespace {

// A press that moved farther than this between down and up is no click.
constexpr double kReleaseClickTravel = 6;

}  // namespace

bool ArrangeDrag::endEditPress(platform::Point screenPoint) {
    ArrangeDragState& d = dragState_;
    // 1. No session.
    if (!d.editPressPoint) {
        DebugLog::write("[EDITDRAG] up with NO press session");
        return false;
    }
    // 2, 3. The press ends here.
    const platform::Point press = *d.editPressPoint;
    KestramondModel* const m = model().get();
    DebugLog::write([m] {
        return std::string("[EDITDRAG] up — dragging=") +
               (m && m->editDragIndex.peek() ? "true" : "false");
    });
    d.editPressPoint.reset();
    HotkeyManager::editPressPointSet = false;
    if (m) {
        m->hand.pressPoint = std::nullopt;
        if (m->pressedEmptySeat.peek()) m->pressedEmptySeat = std::nullopt;
    }

    // 4. The copy drag, the spring and the carry.
    endCopyDrag(screenPoint);
    ringCarry().cancelSpring("released before the folder sprang");
    ringCarry().endSpringMove(screenPoint);

    // 5. The drop.
    bool dropped = false;
    if (m && (m->editDragIndex.peek() || m->editDragAltIndex.peek() || m->editDragSatIndex.peek() ||
              m->editDragSatAltIndex.peek() || m->editDragSatGhost.peek())) {
        const std::optional<ArrangeSurface> surface = m->arrangeDragSurface();
        if (!surface || *surface == ArrangeSurface::root)
            ArrangeMotion::shared().coupleLand(ArrangeSurface::root,
                                               RingCapture::coupleDrawnNow(*m));
        arrangeDrop(surface.value_or(ArrangeSurface::root), screenPoint);
        dropped = true;
    }

    // 6. A sides swap made under the hand is heard once, on release.
    if (d.swapCommittedUnderHand) {
        d.swapCommittedUnderHand = false;
        RingCues::hapticActionFired();
    }

    // 7, 8. Nothing of the drag survives.
    if (KestramondModel* const now = model().get()) {
        publishReorder([now] {
            writeChanged(now->editDragIndex, std::nullopt);
            writeChanged(now->editDragAltIndex, std::nullopt);
            writeChanged(now->editDragSatIndex, std::nullopt);
            writeChanged(now->editDragSatID, std::nullopt);
            writeChanged(now->editDragSatAltIndex, std::nullopt);
            writeChanged(now->editDragSatAltID, std::nullopt);
            writeChanged(now->editDragSatGhost, std::nullopt);
            now->hand.offset = platform::Size{0, 0};
            writeChanged(now->satStartShiftOrds, std::nullopt);
            writeChanged(now->arrangePreview, std::nullopt);
            writeChanged(now->satPreviewHeldSeat, std::nullopt);
        });
    }
    d.satPetalPreviewTarget.reset();
    d.satAltPreviewTarget.reset();
    arrangeClearMarkers();
    ArrangeMotion::shared().releaseMakeWay(ArrangeSurface::satellite);
    ArrangeMotion::shared().releaseMakeWay(ArrangeSurface::root);

    // 9. A click, at the press point.
    if (!dropped && model()) {
        KestramondModel& now = *model();
        if (std::hypot(screenPoint.x - press.x, screenPoint.y - press.y) > kReleaseClickTravel) {
            DebugLog::write("[EDITDRAG] up — press travelled, no click");
        } else if (editMode().liveEditMode()) {
            const std::optional<EditorRoute> route = editMode().liveEditRoute(press);
            if (route && route != editMode().liveEditRouteNow())
                editMode().retargetLiveEdit(*route);
        } else if (now.editArrangeMode.peek()) {
            const bool badge = now.editBadgePill.peek() || now.editBadgeHub.peek();
            if (!badge || !editMode().handleEditBadgeClick(press))
                arrangeMode().handleArrangeClick(press);
        } else if (now.arrangeDeleteAsk.peek()) {
            arrangeMode().answerArrangeDelete(press);
        } else {
            editMode().handleEditBadgeClick(press);
        }
    }

    // 10.
    d.editPressPillIndex.reset();
    d.editPressAltIndex.reset();
    d.editPressSatIndex.reset();
    d.editPressSatAltIndex.reset();
    d.editPressSatGhost.reset();
    return true;
}

}  // namespace kestramond
