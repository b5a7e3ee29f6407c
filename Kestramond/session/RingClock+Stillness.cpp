// An open ring that stands still costs no frames: once a few ticks in a row wrote nothing (no
// layer, no observed value) and nothing is under way that the ticks step on their own, the
// display link sleeps. A loop observer then watches for the next change (a write, an input the
// next tick reads, a run or spring started) and wakes it at once.

#include <utility>

#include "Kestramond/log/FrameMeter.h"
#include "Kestramond/session/RingClock.h"
#include "Kestramond/session/RingPorts.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/view/ArrangeAimPass.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/layout/FramePace.h"
#include "Platform/drawing/Layer.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/ui/Observation.h"

namespace kestramond {

namespace {

// Ticks in a row that changed nothing before the link sleeps.
constexpr int kStillTicksToRest = 3;
// After the hosts' updates and the bands' pass, before the window server's copy.
constexpr int kStillWatchOrder = 1'900'000;

}  // namespace

bool RingClock::nothingUnderWay() const {
    if (!model() || !session().isVisible() || !frameLink_) return false;
    if (!frameRuns_.empty() || !springs_.list.empty() || bandCloseSince_) return false;
    if (foldersPort().satClose().run || foldersPort().windowCard().surveyArmed) return false;
    const KestramondModel& m = *model();
    // The goo steps its springs on the ticks, publishing only now and then.
    if (m.gooBusy.peek() || (m.isPresented.peek() && !m.emergeLanded.peek())) return false;
    // Arranging, or editing a pill over the ring, moves nothing by itself: what the ticks step
    // then is an alternative's reveal, a parked drag point, and in arrange mode a pass the aims
    // wait for or a drag (the arrange motion writes the model on every frame it moves).
    if (editModePort().altRevealUnderWay() || arrangeDragPort().parkedDragWaiting()) return false;
    if (m.editArrangeMode.peek() && (ArrangeAimPass::dirty || m.arrangeDragSurface())) return false;
    const HandPort& hand = handPort();
    if (hand.pendingCursorLean() || hand.compassFinishPending() ||
        hand.compassRefusalPending() || hand.tearFold())
        return false;
    const FramePace::Travel t = frameTravel(m);
    return !(t.emergence || t.frameRun || t.springs || t.folderClose || t.layerFlight ||
             t.compass || t.tear || t.windowCard || t.recenterGlide);
}

void RingClock::noteStillness() {
    const std::uint64_t writes = platform::drawing::Layer::writes();
    const std::uint64_t notes = platform::ui::Signal::notifications();
    const bool quiet = writes == stillLayerWrites_ && notes == stillNotifications_;
    stillLayerWrites_ = writes;
    stillNotifications_ = notes;
    if (!quiet || !nothingUnderWay()) {
        stillTicks_ = 0;
        return;
    }
    if (++stillTicks_ < kStillTicksToRest || frameLink_->isPaused()) return;
    frameLink_->setPaused(true);
    std::weak_ptr<bool> alive = weakSelf();
    stopWatchingForChange();
    changeWatch_ =
        platform::RunLoop::main().addBeforeWaitingObserver(kStillWatchOrder, [this, alive] {
            if (alive.expired() || !isResting()) return;
            const bool changed = platform::drawing::Layer::writes() != stillLayerWrites_ ||
                                 platform::ui::Signal::notifications() != stillNotifications_;
            if (changed || !nothingUnderWay()) wakeFrameClock();
        });
    // A capped pace comes back to full rate on the ticks once its hold is over: one wake then.
    if (paceGovernor_.capped())
        holdWake_ =
            platform::RunLoop::main().addTimer(paceGovernor_.cappedUntil(), 0, [this, alive] {
                if (alive.expired()) return;
                holdWake_ = 0;
                if (isResting()) wakeFrameClock();
            });
}

void RingClock::wakeFrameClock() {
    stopWatchingForChange();
    stillTicks_ = 0;
    if (!frameLink_ || !frameLink_->isPaused()) return;
    const double now = platform::Clock::shared().uptime();
    // The rest is neither a stall nor a late frame.
    FrameMeter::shared().rested(now);
    lastTickAt_ = 0;
    paceLastFrame_ = 0;
    springs_.lastTime = 0;
    frameLink_->setPaused(false);
}

void RingClock::stopWatchingForChange() {
    if (holdWake_ != 0) platform::RunLoop::main().removeTimer(std::exchange(holdWake_, 0));
    if (changeWatch_ == 0) return;
    platform::RunLoop::main().removeObserver(changeWatch_);
    changeWatch_ = 0;
}

}  // namespace kestramond
