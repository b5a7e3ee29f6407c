// The caught hand: while a folder opened by a swipe glides, the pointer is detached and the
// finger ignored; the finger moving back toward the hub, lifting, a failsafe or a close lets it go.

#include <mutex>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/session/HandCatchState.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/session/RingClock.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/triggers/TouchMonitor.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/layout/GlideClock.h"
#include "Platform/input/Pointer.h"
#include "Platform/runtime/RunLoop.h"

namespace kestramond {

// Cuts the mouse off from the cursor and arms two ways back: a one-shot failsafe timer and a
// frame-clock job that adds up the finger's travel toward the hub. Both end in releaseHand(),
// which does nothing unless handCaught is set, so whichever comes first wins. The job also watches
// handCaught and ends when another release has cleared it. Without a panel there is no hub to
// measure toward, and only the timer is armed.
void RingPointer::catchHand(const std::string& why, platform::Point folder) {
    HandCatchState& h = handCatch_;
    h.handCaught = true;
    platform::Pointer::shared().associateMouseAndCursorPosition(false);
    if (h.handCatchFailsafe) h.handCatchFailsafe->invalidate();
    std::weak_ptr<bool> alive = weakSelf();
    h.handCatchFailsafe = platform::Timer::scheduled(
        platform::RunLoop::main(), FolderOpenGlide::catchFailsafe, false,
        [this, alive](platform::Timer&) {
            if (!alive.expired())
                releaseHand(logText("failsafe %.1f s", FolderOpenGlide::catchFailsafe));
        });
    DebugLog::write([&why] {
        return "[CATCH] hand caught — " + why + "; the finger is ignored until it lifts";
    });
    if (!panel()) return;
    const platform::Rect frame = panel()->frame();
    const platform::Point hub{frame.midX(), frame.midY()};
    {
        // Finger motion from before the catch must not count as moving back.
        std::lock_guard<std::mutex> guard(TouchMonitor::lock);
        TouchMonitor::oneFingerSum = {};
    }
    auto back = std::make_shared<double>(0);
    ringClock().runOnFrameClock("caughtHand", false, [this, folder, hub, back](double) {
        if (!handCatch_.handCaught) return false;
        platform::Point motion;
        {
            // Taken and zeroed under the lock, so each piece of motion enters the sum once.
            std::lock_guard<std::mutex> guard(TouchMonitor::lock);
            motion = std::exchange(TouchMonitor::oneFingerSum, platform::Point{});
        }
        *back = FolderOpenGlide::backTravel(*back, FolderOpenGlide::towardHub(motion, folder, hub));
        if (!FolderOpenGlide::caughtHandReleases(*back)) return true;
        const char* suffix = "";
        if (isRecenterGliding_) {
            // Raised for the glide's next flying tick, which then stops flying and lands where the
            // pointer is.
            glideYieldsToHand_ = true;
            suffix = ", in flight";
        }
        releaseHand(logText("the finger moved back along the line (%.0f pt%s)", *back, suffix));
        return false;
    });
}

void RingPointer::releaseHand(const std::string& why) {
    HandCatchState& h = handCatch_;
    // Several paths may call this for one catch; the later calls stop here and leave the pointer
    // alone.
    if (!h.handCaught) return;
    h.handCaught = false;
    if (h.handCatchFailsafe) h.handCatchFailsafe->invalidate();
    h.handCatchFailsafe.reset();
    platform::Pointer::shared().associateMouseAndCursorPosition(true);
    DebugLog::write([&why] { return "[CATCH] hand released — " + why; });
}

}  // namespace kestramond
