// The reveal of a panel that is still transparent when the ring opens: at the next frame after a
// recent open (the warm frame), or after a long idle at the frame after a second pulse that
// follows a run of steady frames (the cold mask); each with a belt that reveals a panel still
// transparent at its time.

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <vector>

#include "Kestramond/hand/RingHand.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/FrameMeter.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/menu/RingWarmth.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/foundation/ProcessStats.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

// The state of one cold mask, shared by its frame closures.
struct ColdMask {
    // Media time of the previous frame. Zero means no frame has been seen yet.
    double lastFrame = 0;
    int frames = 0;
    // Length of the current run of steady gaps, not their total; one long gap sets it back to
    // zero.
    int steady = 0;
    // Starts with the second frame, so it holds one entry fewer than the frames counted.
    std::vector<double> gaps;
    platform::ProcessStats cost;
    double t0 = 0;
    double idle = 0;
};

namespace {

// Seconds. A 60 Hz frame of about 16.7 ms passes, while a missed one of about 33 ms does not.
constexpr double kRevealSteadyGap = 0.0175;
// At 60 Hz twenty frames take about 0.33 s, just inside the cold belt of 0.35 s.
constexpr int kRevealFrameCap = 20;
constexpr int kRevealHandPasses = 3;
constexpr double kRevealIdleCold = 600;
constexpr double kRevealColdBelt = 0.35;
constexpr double kRevealWarmBelt = 0.05;

}  // namespace

// Answers true for the warm path, which tells show() to ask for a first frame right after the
// entrance, and false when the cold mask has taken over. show() calls it only while the panel's
// alpha is below 1.
bool RadialMenuController::startRevealStages(double t0, double idle) {
    auto mask = std::make_shared<ColdMask>();
    mask->cost = platform::ProcessStats::now();
    mask->t0 = t0;
    mask->idle = idle;
    // A rehearsal counts as use. With an idle of 1800 s and a rehearsal 120 s ago, sinceWarm is
    // 120 and the open is warm.
    double sinceWarm = idle;
    if (ringWarmth().lastRehearsalAt())
        sinceWarm = std::min(idle, t0 - *ringWarmth().lastRehearsalAt());
    // show() has already raised openCount, so 1 means the first open. A negative idle means there
    // was no earlier open to measure from.
    const bool cold = state_.openCount == 1 || idle < 0 || sinceWarm > kRevealIdleCold;
    std::weak_ptr<bool> alive = weakSelf();
    if (cold) {
        awaitColdFrame(mask);
        platform::MainQueue::asyncAfter(kRevealColdBelt, [this, alive] {
            if (alive.expired() || !state_.model || !state_.panel ||
                !state_.model->isPresented.peek() || state_.panel->alphaValue() >= 1)
                return;
            state_.model->emergePulse = state_.model->emergePulse.peek() + 1;
            // Assigning the slot replaces a closure still waiting in it, so the frame by frame
            // wait stops here. The checks are repeated because the session can end within that one
            // frame.
            FrameMeter::shared().onNextFrame = [this, alive] {
                if (alive.expired() || !state_.model || !state_.panel ||
                    !state_.model->isPresented.peek() || revealHeld() ||
                    state_.panel->alphaValue() >= 1)
                    return;
                state_.panel->setAlphaValue(1);
                DebugLog::write(logText(
                    "[OPEN] cold mask released by belt (revealed one frame after the re-pulse) | "
                    "[REVEAL] origin=(%.0f,%.0f)",
                    state_.panel->frame().minX(), state_.panel->frame().minY()));
            };
        });
        return false;
    }
    if (idle > kRevealIdleCold && ringWarmth().lastRehearsalAt())
        DebugLog::write(
            logText("[OPEN] warm after %.0fs idle — the rehearsal ran %.0fs ago, so no cold mask",
                    idle, t0 - *ringWarmth().lastRehearsalAt()));
    FrameMeter::shared().onNextFrame = [this, alive, mask] {
        if (alive.expired() || !state_.model || !state_.model->isPresented.peek() ||
            !state_.panel) {
            DebugLog::write("[REVEAL] warmFrame cancelled — session ended");
            return;
        }
        // A held reveal leaves the panel transparent. The belt below asks once more and also gives
        // way if the hold is still on.
        if (revealHeld()) return;
        state_.panel->setAlphaValue(1);
        DebugLog::write(logText("[REVEAL] via=warmFrame origin=(%.0f,%.0f)",
                                state_.panel->frame().minX(), state_.panel->frame().minY()));
        ringWarmth().logOpenCost("WARM", mask->cost, mask->t0, mask->idle, 1, {});
    };
    platform::MainQueue::asyncAfter(kRevealWarmBelt, [this, alive] {
        // An alpha of 1 means the warm frame got there first, and the belt has nothing to do.
        if (alive.expired() || !state_.model || !state_.panel ||
            !state_.model->isPresented.peek() || state_.panel->alphaValue() >= 1 || revealHeld())
            return;
        state_.panel->setAlphaValue(1);
        DebugLog::write(logText("[REVEAL] via=warmBelt origin=(%.0f,%.0f)",
                                state_.panel->frame().minX(), state_.panel->frame().minY()));
    });
    return true;
}

// Waits by arming itself again for one frame at a time, with the shared mask carrying the counts
// from call to call.
void RadialMenuController::awaitColdFrame(std::shared_ptr<ColdMask> mask) {
    std::weak_ptr<bool> alive = weakSelf();
    FrameMeter::shared().onNextFrame = [this, alive, mask] {
        if (alive.expired()) return;
        const double now = platform::Clock::shared().mediaTime();
        // The first frame has nothing to compare with, so its gap is set to 1 s and cannot count
        // as steady.
        const double gap = mask->lastFrame == 0 ? 1 : now - mask->lastFrame;
        mask->lastFrame = now;
        ++mask->frames;
        if (mask->frames > 1) mask->gaps.push_back(gap);
        bool released = false;
        if (gap <= kRevealSteadyGap) {
            ++mask->steady;
            // Two steady gaps in a row are needed. Gaps of 1, 0.016, 0.040, 0.016 and 0.016 give
            // steady counts of 0, 1, 0, 1 and 2, so the fifth frame releases.
            released = mask->steady > 1;
        } else {
            mask->steady = 0;
        }
        if (!released && mask->frames < kRevealFrameCap &&
            ringHand().hoverCalls() < kRevealHandPasses) {
            awaitColdFrame(mask);
            return;
        }
        // Tested only after the wait. show() switches isPresented off before the mask starts and
        // entranceBlock() switches it on in a later turn, so a test on the first frames could
        // cancel a good opening.
        if (!state_.model || !state_.model->isPresented.peek()) {
            DebugLog::write("[OPEN] cold mask cancelled — session ended");
            return;
        }
        // The re-pulse: the opening starts again on a steady clock; the reveal comes a frame on.
        state_.model->emergePulse = state_.model->emergePulse.peek() + 1;
        FrameMeter::shared().onNextFrame = [this, alive, mask] {
            if (alive.expired() || !state_.model || !state_.model->isPresented.peek() ||
                !state_.panel) {
                DebugLog::write("[OPEN] cold mask reveal cancelled — session ended");
                return;
            }
            if (revealHeld()) return;
            state_.panel->setAlphaValue(1);
            const char* why = mask->steady >= 2                             ? "yes"
                              : ringHand().hoverCalls() < kRevealHandPasses ? "CAP"
                                                                            : "HAND";
            DebugLog::write(logText(
                "[OPEN] cold mask released after %d frames (steady=%s), revealed one frame after "
                "the re-pulse | [REVEAL] origin=(%.0f,%.0f)",
                mask->frames, why, state_.panel->frame().minX(), state_.panel->frame().minY()));
            ringWarmth().logOpenCost("COLD", mask->cost, mask->t0, mask->idle, mask->frames,
                                     mask->gaps);
        };
    };
}

}  // namespace kestramond
