// Three doors other parts of the program open into the ring: a scroll nothing else took steps
// the Pomodoro, switching the Pomodoro off clears it from the ring, and another program (a
// dictation tool) may take the keyboard from the open ring for a second.

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/dials/PomodoroCapsuleWindow.h"
#include "Kestramond/dials/RingDials.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingPorts.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/input/TwoFingerStep.h"
#include "Platform/appkit/Application.h"
#include "Platform/foundation/DistributedNotificationCenter.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

constexpr const char* kHubScrollYieldNotice = "com.kestramond.yieldKeyboard";
constexpr double kHubScrollYieldFor = 1;
// A panel this faint is parked, not shown.
constexpr double kHubScrollParkedAlpha = 0.02;

}  // namespace

void RingDials::handlePomodoroScroll(double deltaY, bool isMomentum) {
    if (!session().isVisible() || !model()) return;
    const KestramondModel& m = *model();
    if (!ConfigManager::shared().config().pomodoroEnabled) return;
    // A busy ring drops the scroll; the sum gathered so far waits for the next one.
    if (!foldersPort().submenuPath().empty() || m.satelliteParent.peek() || m.satCloseParent.peek())
        return;
    if (editModePort().liveEditMode() || m.editBadgePill.peek() || m.editBadgeHub.peek()) return;
    if (m.editArrangeMode.peek()) return;
    if (m.confirmFlankPillID.peek() || m.confirmingSlice.peek() ||
        handPort().stickyFlickSelection() || firingPort().sessionCommitted())
        return;
    if (ringPointer().isRecenterGliding()) return;
    if (m.altLayerActive.peek() || m.altLatchedPillID.peek()) return;
    const int step = TwoFingerStep::step(hubScroll_.pomodoroFlip, deltaY, isMomentum,
                                         platform::Clock::shared().uptime(),
                                         TwoFingerStep::threshold, TwoFingerStep::cooldown);
    if (step > 0) applyPomodoro(PomodoroGesture::up);
    if (step < 0) applyPomodoro(PomodoroGesture::down);
}

void RingDials::pomodoroSwitchedOff() {
    if (!model()) return;
    const bool wasActive = model()->pomodoro.peek().run != Pomodoro::Run::idle;
    model()->pomodoro = Pomodoro{};
    hubScroll_.pomodoroTimer.invalidate();
    hubScroll_.pomodoroTimer = platform::Timer{};
    // The dismissal hides the capsule once it has shrunk away; a sync now would hide it at once.
    if (wasActive)
        PomodoroCapsuleWindow::shared().dismissAnimated();
    else
        syncPomodoroCapsule();
    DebugLog::write(std::string("[POMODORO] switched off (was active: ") +
                    (wasActive ? "true" : "false") + ")");
}

void RingDials::armDictationYield() {
    if (hubScroll_.dictationObserver) return;
    std::weak_ptr<bool> alive = weakSelf();
    hubScroll_.dictationObserver = platform::DistributedNotificationCenter::default_().addObserver(
        kHubScrollYieldNotice, [this, alive](const platform::Notification&) {
            if (alive.expired() || !panel() || panel()->alphaValue() <= kHubScrollParkedAlpha ||
                !panel()->isKeyWindow())
                return;
            DebugLog::write("[YIELD] dictation — releasing key window");
            panel()->allowsKey = false;
            platform::Application::shared().setKeyWindow(nullptr);
            platform::MainQueue::asyncAfter(kHubScrollYieldFor, [this, alive] {
                // The panel may become key again; it does not take the keyboard back by itself.
                if (!alive.expired() && panel()) panel()->allowsKey = true;
            });
        });
}

}  // namespace kestramond
