// The alternate layer: the strip under the pointer turns its pills over like coins while the
// alternates show; one "strip flip" beat steps every unsettled strip's spring.

#include "Kestramond/cues/StripRing.h"
#include "Kestramond/strips/FolderStripController.h"
#include "Kestramond/strips/FolderStripModel.h"
#include "Kestramond/view/FrameBeat.h"
#include "Kestramond/windows/FirstClickHostingView.h"
#include "Kestramond/windows/ZonePanel.h"

namespace kestramond {

// Gives each visible strip a goal of 1 or 0, so a single call can turn one strip over and another
// back. A change of `pointerInside` counts only at the next call.
void FolderStripController::setAltLayer(bool on) {
    for (const StripRef& s : visibleStrips()) {
        FolderStripModel& model = *s->model;
        const bool active = on && s->pointerInside;
        if (model.altLayerActive.peek() != active) model.altLayerActive = active;
        const double goal = active ? 1 : 0;
        // A strip already heading for this goal is skipped, so repeated calls neither repeat the
        // cue nor retarget the spring.
        if (model.flip.peek().target == goal) continue;
        if (StripRing* ring = StripRing::current()) ring->stripFlipCue();
        FlipSpring spring = model.flip.peek();
        spring.retarget(goal);
        model.flip = spring;
        startFlipClock(s->host.get());
    }
}

// Steps all visible strips, not just the one whose view is passed, and returns true only if some
// spring still moved in this frame.
void FolderStripController::startFlipClock(platform::ui::NativeView* view) {
    std::weak_ptr<int> alive = alive_;
    flipBeat_->run(view, [alive](double dt) {
        if (!alive.lock()) return false;
        bool stepped = false;
        for (const StripRef& s : shared().visibleStrips()) {
            FlipSpring spring = s->model->flip.peek();
            if (spring.isSettled()) continue;
            spring.step(dt);
            s->model->flip = spring;
            stepped = true;
        }
        return stepped;
    });
}

// Plays the pointer resting on the first visible strip. The strip's real `pointerInside` is kept
// in the pick and put back on the off call, before publishFocus runs. Off without an earlier on
// returns null.
platform::ui::NativeView* FolderStripController::perfFlip(bool on) {
    if (!perfFlipStrip_ && on) {
        const std::vector<StripRef> shown = visibleStrips();
        if (!shown.empty()) perfFlipStrip_ = PerfPick{shown.front(), shown.front()->pointerInside};
    }
    if (!perfFlipStrip_) return nullptr;
    const StripRef picked = perfFlipStrip_->strip.lock();
    // The strip is gone, so the pick is dropped and the next on call chooses afresh.
    if (!picked) {
        perfFlipStrip_.reset();
        return nullptr;
    }
    picked->pointerInside = true;
    setAltLayer(on);
    if (!on) {
        picked->pointerInside = perfFlipStrip_->wasInside;
        perfFlipStrip_.reset();
    }
    publishFocus();
    return picked->host.get();
}

bool FolderStripController::perfFlipMoving() const {
    for (const StripRef& s : visibleStrips())
        if (!s->model->flip.peek().isSettled()) return true;
    return false;
}

}  // namespace kestramond
