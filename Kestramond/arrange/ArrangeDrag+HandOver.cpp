// An arrange drag handed over to a carry when a spring-loaded folder fires: the drag ends where
// it is, its previews and saves taken back, and nothing is committed.

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/ArrangeDragState.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingCapture.h"
#include "KestramondCore/arrange/ArrangeMotion.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

// Ends a drag where it stands and commits nothing, so that a carry can take over. The root couple
// is landed first, because its drawn position is read from the model while the markers and the
// hand's offset are still set. The drag state and slot tables are cleared next, then the model's
// markers and previews, and the room made on both surfaces is released. The saves are taken back
// last, with the root's fixed slots refreshed after that.
void ArrangeDrag::abandonDragForSpring(ArrangeSurface surface) {
    if (!model()) return;
    KestramondModel& m = *model();
    const bool root = surface == ArrangeSurface::root;
    if (root) ArrangeMotion::shared().coupleLand(ArrangeSurface::root, RingCapture::coupleDrawnNow(m));
    dragState_.editDragBaseTable.reset();
    dragState_.editDragSourceSlot.reset();
    dragState_.satPetalPreviewTarget.reset();
    dragState_.satAltPreviewTarget.reset();
    baseSlotTable_.reset();
    dragSourceSlot_.reset();
    // Markers, hand offset and previews leave in one publish; split up, a frame could show the
    // pill still held but with its offset already gone.
    publishReorder([&m] {
        writeChanged(m.editDragIndex, std::nullopt);
        writeChanged(m.editDragAltIndex, std::nullopt);
        writeChanged(m.editDragSatIndex, std::nullopt);
        writeChanged(m.editDragSatID, std::nullopt);
        writeChanged(m.editDragSatAltIndex, std::nullopt);
        writeChanged(m.editDragSatAltID, std::nullopt);
        writeChanged(m.editDragSatGhost, std::nullopt);
        m.hand.offset = platform::Size{0, 0};
        writeChanged(m.satStartShiftOrds, std::nullopt);
        writeChanged(m.arrangePreview, std::nullopt);
        writeChanged(m.satPreviewHeldSeat, std::nullopt);
    });
    // These hints and previews go without animation, so none of them fades or slides while the
    // carry begins.
    platform::ui::withTransaction({std::nullopt, true}, [&m] {
        writeChanged(m.editDragPreviewDst, std::nullopt);
        writeChanged(m.altDragOriginPin, std::nullopt);
        writeChanged(m.folderHintRoot, std::nullopt);
        writeChanged(m.folderHintSat, std::nullopt);
    });
    arrangeClearMarkers();
    ArrangeMotion::shared().releaseMakeWay(ArrangeSurface::root);
    ArrangeMotion::shared().releaseMakeWay(ArrangeSurface::satellite);
    if (root) {
        arrangeMode().takeBackDragSaves("the spring", nullptr);
        publishReorder([this] { ringComposition().refreshFixedSlots(); });
    } else {
        // The folder's live drag is ended as not committed, the same false that a missed ghost
        // drop passes, before its saves are taken back.
        clearSatDragLive(false);
        arrangeMode().takeBackDragSaves("the spring", nullptr);
    }
    DebugLog::write(std::string("[SPRING] the ") + (root ? "main menu's" : "folder's") +
                    " drag hands over — nothing committed");
}

}  // namespace kestramond
