// What every arrange drag path shares: the reorder animation that carries a preview or a commit
// into the view model, the end of a drag over the open folder, taking the drop markers and the
// drag furniture down, and the rigid commit.

#include <memory>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/library/panel/PillLibraryPanel.h"
#include "Kestramond/log/FrameMeter.h"
#include "Kestramond/log/Probes.h"
#include "Kestramond/session/ArrangeDragState.h"
#include "Kestramond/usage/PillLibrary.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/Motion.h"
#include "KestramondCore/arrange/ArrangeMotion.h"
#include "Platform/appkit/AppKitTypes.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

namespace {

// Reduce motion (read on every call) gives a 0.12 s ease-out; otherwise the reorder spring, or
// the user's own spring when springs are uniform.
platform::ui::Animation publishReorderAnimation() {
    return Motion::spring(0.3, 0.78);
}

}  // namespace

void ArrangeDrag::publishReorder(const std::function<void()>& changes) {
    FrameMeter::shared().mark("furniture");
    // The resync after arrange mode ends puts pills back where they are, without a glide.
    if (dragState_.exitResyncCut) {
        platform::ui::withAnimation(std::nullopt, changes);
        return;
    }
    platform::ui::withAnimation(publishReorderAnimation(), changes);
}

void ArrangeDrag::commitArrangeDrop(const std::function<void()>& body) {
    dragState_.arrangeCommitRigid = true;
    platform::ui::withAnimation(std::nullopt, body);
    dragState_.arrangeCommitRigid = false;
}

// Committed: the new order is already written, so the live state goes at once; cancelled: the
// previewed pills glide back.
void ArrangeDrag::clearSatDragLive(bool committed) {
    ArrangeDragState& d = dragState_;
    KestramondModel* const m = model().get();
    if (m) writeChanged(m->arrangeRefusalHint, std::nullopt);
    if (Probes::dragTraceActive) {
        Probes::dragTraceEvent(std::string("clearSatDragLive committed=") +
                         (committed ? "true" : "false"));
        if (!m || !m->arrangeDragSurface()) Probes::dragTraceEnd(1.2);
    }
    if (m) writeChanged(m->editDragSatFrozenAnchor, std::nullopt);
    d.satStartShiftPublished = false;
    d.satSplitSeatsPublished = false;
    d.pendingDragCursor.reset();
    d.lastDragPublishAt = 0;

    const auto change = [this, committed](const std::function<void()>& body) {
        if (committed)
            platform::ui::withAnimation(std::nullopt, body);
        else
            publishReorder(body);
    };
    if (m && m->satRevealGhost.peek()) change([m] { m->satRevealGhost = false; });
    const bool shown = m && (m->satRevealAtStart.peek() || m->satStartShiftOrds.peek() ||
                             m->arrangePreview.peek());
    if (shown) {
        change([m] {
            writeChanged(m->satRevealAtStart, false);
            writeChanged(m->satStartShiftOrds, std::nullopt);
            writeChanged(m->arrangePreview, std::nullopt);
        });
    }
    if (committed) ArrangeMotion::shared().clearMakeWay(ArrangeSurface::satellite);
    d.satPetalPreviewTarget.reset();
    d.satAltPreviewTarget.reset();
    d.satAltInnerSimPublished = false;

    const std::weak_ptr<bool> alive = weakSelf();
    const std::string tag = committed ? "after-commit" : "after-cancel";
    platform::MainQueue::asyncAfter(0.35, [this, alive, tag] {
        if (alive.expired()) return;
        logSatSeats(tag);
    });

    if (!m) return;
    arrangeClearMarkers();
    const auto clearPreviews = [m] {
        writeChanged(m->satStartShiftOrds, std::nullopt);
        writeChanged(m->arrangePreview, std::nullopt);
        writeChanged(m->satPreviewHeldSeat, std::nullopt);
    };
    if (committed)
        platform::ui::withAnimation(std::nullopt, clearPreviews);
    else
        platform::ui::withAnimation(publishReorderAnimation(), clearPreviews);
}

void ArrangeDrag::arrangeClearMarkers() {
    if (panel()) {
        if (panel()->level() != platform::WindowLevels::popUpMenu)
            panel()->setLevel(platform::WindowLevels::popUpMenu);
        arrangeMode().setHandRoom(false);
    }
    KestramondModel* const m = model().get();
    if (!m || !m->arrangeDragSurface()) Probes::dragTraceEnd(1.2);
    PillLibraryPanel& library = PillLibraryPanel::shared();
    ++library.ghostFlight;
    if (library.ghostPanel) library.ghostPanel->orderOut();
    if (PillLibrary::shared().trayDropActive()) PillLibrary::shared().trayDropActive = false;
    if (!m) return;
    platform::ui::withAnimation(std::nullopt, [m] {
        writeChanged(m->arrangeInnerTarget, std::nullopt);
        writeChanged(m->arrangeOuterTarget, std::nullopt);
        writeChanged(m->arrangeSliceTarget, std::nullopt);
        writeChanged(m->arrangeOuterFrom, std::nullopt);
    });
}

}  // namespace kestramond
