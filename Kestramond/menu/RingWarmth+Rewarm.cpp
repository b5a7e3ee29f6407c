// Between sessions the ring panel is parked invisible, out of view, and kept warm: a watch checks
// every second that it stays invisible, a light rewarm composites the veil every 3 minutes, and
// after 6 minutes without an open (or on any wake of the machine) an open is rehearsed in the
// hidden panel: the ring the model holds, then the compass, 0.3 s each.

#include <optional>
#include <string>

#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/feel/FeelStudio.h"
#include "Kestramond/feel/HapticEditor.h"
#include "Kestramond/feel/SoundPicker.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/menu/MenuHooks.h"
#include "Kestramond/menu/RingWarmth.h"
#include "Kestramond/overlays/BackdropWindow.h"
#include "Kestramond/overlays/ConfettiWindow.h"
#include "Kestramond/session/RingClock.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/triggers/TouchMonitor.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/faces/PillChip.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/Screen.h"
#include "Platform/appkit/Workspace.h"
#include "Platform/drawing/Layer.h"
#include "Platform/foundation/DistributedNotificationCenter.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

namespace {

// Far beyond any ordinary screen arrangement, so the panel can stay ordered in without being seen.
constexpr double kRewarmParkedY = 60000;
constexpr double kRewarmGhostPeriod = 1;
// Above the rehearsal's 0.01, so a rehearsal's own alpha does not count as a ghost.
constexpr double kRewarmGhostAlpha = 0.02;
constexpr double kRewarmIdleAfter = 360;
constexpr double kRewarmIdleTolerance = 60;
constexpr double kRewarmLightEvery = 180;
constexpr double kRewarmLightTolerance = 30;
constexpr double kRewarmRehearsalAlpha = 0.01;
// One below the normal window level, so ordinary windows cover the rehearsing panel.
constexpr platform::WindowLevel kRewarmRehearsalLevel = -1;
// Both steps are timed from the start of the rehearsal, not from each other: the compass comes at
// 0.3 s and the end at 0.6 s.
constexpr double kRewarmCompassStep = 0.3;
constexpr double kRewarmLastStep = 0.6;
constexpr double kRewarmSimulatedIdle = 3600;
constexpr const char* kRewarmSimulateIdle = "com.kestramond.simulateIdle";

// Tries the screen under the cursor, then the primary, then the main one. The result can still be
// empty, and callers then skip the composite.
std::optional<platform::Screen> rewarmScreen() {
    if (auto screen = platform::Screen::underCursor()) return screen;
    if (auto screen = platform::Screen::primary()) return screen;
    return platform::Screen::main();
}

}  // namespace

// Ends the visible life of the panel without destroying it, then starts the watch and the rewarm
// timers. Without a panel it settles only the clock and the headroom, and starts neither.
void RingWarmth::parkPanelInvisible() {
    // 1. The band close's account; the clock stops here once the ring is gone.
    if (ringClock().bandCloseSince()) {
        const double elapsed =
            platform::Clock::shared().mediaTime() - *ringClock().bandCloseSince();
        DebugLog::write(logText("[CLOSE] the band's close played %d frames over %.0f ms",
                                ringClock().bandCloseFrames(), elapsed * 1000));
        ringClock().setBandCloseSince(std::nullopt);
        ringClock().setBandCloseFrames(0);
        // A session that is visible again still needs the clock, so it is left running.
        if (!session().isVisible()) ringClock().stopFrameClock();
    }
    // 2. The arrange headroom is not built.
    arrangeMode().setArrangeHeadroomApplied(false);
    // 3 to 7.
    if (!panel()) return;
    // Logged before the move, so the line shows where the ring stood and not the parked spot.
    DebugLog::write(logText("[PARK] origin=(%.0f,%.0f) size=%.0f", panel()->frame().minX(),
                            panel()->frame().minY(), panel()->frame().width()));
    // Read before allowsKey is cleared below, so the later test sees the state the session left.
    const bool wasKey = panel()->isKeyWindow();
    // Exactly 0, which rewarmNow() tests for before it rehearses.
    panel()->setAlphaValue(0);
    panel()->setIgnoresMouseEvents(true);
    if (panel()->level() != platform::WindowLevels::popUpMenu)
        panel()->setLevel(platform::WindowLevels::popUpMenu);
    panel()->allowsKey = false;
    // Only a panel that held the keyboard gives up the app's active state; parking one that did
    // not leaves the active app alone.
    if (wasKey) platform::Application::shared().deactivate();
    if (ringComposition().liveHostView()) ringComposition().liveHostView()->setNeedsUpdate();
    // Only y changes. The panel is already transparent here, so the jump is not seen.
    panel()->setFrameOrigin({panel()->frame().minX(), kRewarmParkedY});
    // 8.
    startGhostWatch();
    // Each park starts the idle count afresh, so the 6 minutes run from the latest close.
    scheduleIdleRewarm();
}

// Runs from a park until the model is presented again, or until the panel or this object is gone.
// The next park starts it again.
void RingWarmth::startGhostWatch() {
    // Stops the previous watch first, so repeated parks do not leave several running.
    rewarm_.ghostWatch.invalidate();
    std::weak_ptr<bool> alive = weakSelf();
    rewarm_.ghostWatch = platform::Timer::scheduled(
        platform::RunLoop::main(), kRewarmGhostPeriod, true, [this, alive](platform::Timer& t) {
            if (alive.expired() || !panel()) {
                t.invalidate();
                return;
            }
            // A presented ring is meant to be visible, so its alpha must not be reported as a
            // ghost.
            if (model() && model()->isPresented.peek()) {
                t.invalidate();
                rewarm_.ghostWatch = platform::Timer{};
                return;
            }
            // A parked panel that shows itself is only reported; it is not hidden again.
            if (panel()->alphaValue() > kRewarmGhostAlpha)
                DebugLog::write(
                    logText("[GHOST] parked ring RAISED ITS ALPHA with no session — alpha=%.2f "
                            "origin=(%.0f,%.0f) level=%d",
                            panel()->alphaValue(), panel()->frame().minX(), panel()->frame().minY(),
                            static_cast<int>(panel()->level())));
        });
}

// Restarts both timers together. The idle one fires once and arms the pair again through this
// method; the light one repeats in between.
void RingWarmth::scheduleIdleRewarm() {
    observeWakeSignals();
    rewarm_.idleTimer.invalidate();
    rewarm_.lightTimer.invalidate();
    std::weak_ptr<bool> alive = weakSelf();
    rewarm_.idleTimer = platform::Timer::scheduled(platform::RunLoop::main(), kRewarmIdleAfter,
                                                   false, [this, alive](platform::Timer&) {
                                                       if (alive.expired()) return;
                                                       rewarmNow("6min idle");
                                                       // Runs even when rewarmNow() returned early, so one
                                                       // skipped rewarm does not end the cycle.
                                                       scheduleIdleRewarm();
                                                   });
    // Lets the system group the firing with other work: the 6-minute rewarm may come up to a
    // minute late.
    rewarm_.idleTimer.setTolerance(kRewarmIdleTolerance);
    rewarm_.lightTimer = platform::Timer::scheduled(
        platform::RunLoop::main(), kRewarmLightEvery, true, [this, alive](platform::Timer&) {
            // An open ring is left alone, but the timer goes on and tries again 3 minutes later.
            if (alive.expired() || session().isVisible()) return;
            if (auto screen = rewarmScreen()) session().backdropWindow().prewarmComposite(*screen);
            DebugLog::write("[REWARM] 3min light — composite touched");
        });
    rewarm_.lightTimer.setTolerance(kRewarmLightTolerance);
}

// Has two stages. The first resets gesture state and touches the cursor and the veil whenever no
// session is visible. The second, the rehearsal, needs a parked panel and runs on after the call
// returns, in two delayed steps.
void RingWarmth::rewarmNow(const std::string& reason) {
    // 1 to 5.
    if (session().isVisible()) return;
    DebugLog::write("[REWARM] " + reason + " — re-touching warm state");
    TouchMonitor::resetGestureState();
    ringPointer().warpCursorRaw(ringPointer().freshCursorNS(), "prewarm", "rewarmNow(_:)");
    if (auto screen = rewarmScreen()) session().backdropWindow().prewarmComposite(*screen);
    // 6. Only a parked panel with no session and no trigger held rehearses.
    if (!panel() || (model() && model()->isPresented.peek()) || panel()->alphaValue() != 0 ||
        session().isTriggerActivelyHeld())
        return;
    // 7 to 9.
    const platform::WindowLevel level = panel()->level();
    const bool ignored = panel()->ignoresMouseEvents();
    // The cost baseline is taken before the panel is touched, so the rehearsal's whole work falls
    // inside the measurement.
    const RingSession::OpenCost cost = RingSession::openCostNow();
    const double startedAt = platform::Clock::shared().uptime();
    // Both delayed steps test this flag; once it is cleared they leave the panel and the model
    // alone.
    rehearsing_ = true;
    panel()->setIgnoresMouseEvents(true);
    panel()->setLevel(kRewarmRehearsalLevel);
    // No longer 0, so another wake signal during the rehearsal fails the parked test above and
    // cannot start a second one.
    panel()->setAlphaValue(kRewarmRehearsalAlpha);
    std::vector<SliceConfig> slices;
    std::string layerName;
    RingKind kind = RingKind::universal;
    if (model()) {
        model()->isPresented = true;
        // The pulse is raised, not toggled, so each stage gives a new value: from 5 it goes to 6
        // here and to 7 with the compass. It is not set back afterwards.
        model()->emergePulse = model()->emergePulse.peek() + 1;
        // Copied now because the compass step overwrites them in the live model.
        slices = model()->slices.peek();
        layerName = model()->layerName.peek();
        kind = model()->menuKind.peek();
    }
    std::weak_ptr<bool> alive = weakSelf();
    // 10. The compass, with no front app.
    platform::MainQueue::asyncAfter(kRewarmCompassStep, [this, alive] {
        // The object, the flag and the model are checked again, since 0.3 s have passed.
        if (alive.expired() || !rehearsing_ || !model()) return;
        const Layer compass = ringHand().makePickerLayer(ConfigManager::shared().config(), "");
        platform::ui::withTransaction({std::nullopt, true}, [&] {
            model()->layerName = std::string("Compass");
            // The kind is written only when it differs, so an unchanged value is not assigned
            // again.
            if (model()->menuKind.peek() != RingKind::compass)
                model()->menuKind = RingKind::compass;
            model()->slices = compass.slices;
            model()->emergePulse = model()->emergePulse.peek() + 1;
        });
    });
    // 11. Back to parked, measured.
    platform::MainQueue::asyncAfter(kRewarmLastStep, [this, alive, level, ignored, cost, startedAt,
                                                      slices, layerName, kind] {
        // Returns without restoring anything if the rehearsal was ended in the meantime, so the
        // saved values do not overwrite newer ones.
        if (alive.expired() || !panel() || !rehearsing_) return;
        rehearsing_ = false;
        if (model())
            platform::ui::withTransaction({std::nullopt, true}, [&] {
                // Presentation ends in the same transaction that puts back the name, kind and
                // slices, so the compass is not left as a presented ring's content.
                model()->isPresented = false;
                model()->layerName = layerName;
                if (model()->menuKind.peek() != kind) model()->menuKind = kind;
                model()->slices = slices;
            });
        // Made invisible before the level is raised again, so the faint panel does not come in
        // front of other windows.
        panel()->setAlphaValue(0);
        panel()->setLevel(level);
        panel()->setIgnoresMouseEvents(ignored);
        const double now = platform::Clock::shared().uptime();
        // Noted only for a rehearsal that reached its end.
        lastRehearsalAt_ = now;
        const RingSession::OpenCost after = RingSession::openCostNow();
        // The time includes the wait between the steps, so it reads about 600 ms or more even when
        // the work itself was short.
        DebugLog::write(logText(
            "[REHEARSE] done (universal + compass) in %.0fms minflt=+%lld majflt=+%lld "
            "cpu=+%.0fms",
            (now - startedAt) * 1000, static_cast<long long>(after.minorFaults - cost.minorFaults),
            static_cast<long long>(after.majorFaults - cost.majorFaults),
            (after.cpuSeconds - cost.cpuSeconds) * 1000));
    });
}

// Called at every scheduling, but the flag lets the subscriptions happen once; otherwise each wake
// would rewarm several times.
void RingWarmth::observeWakeSignals() {
    if (rewarm_.wakeSignalsObserved) return;
    rewarm_.wakeSignalsObserved = true;
    observeIdleSimulator();
    std::weak_ptr<bool> alive = weakSelf();
    // Makes one handler per signal, each with its own copy of the reason, which is what the log
    // shows.
    auto rewarmOn = [this, alive](std::string reason) {
        return [this, alive, reason = std::move(reason)](const platform::Notification&) {
            if (!alive.expired()) rewarmNow(reason);
        };
    };
    auto& distributed = platform::DistributedNotificationCenter::default_();
    distributed.addObserver("com.apple.screenIsUnlocked", rewarmOn("screen unlocked"));
    // A screensaver stop and an unlock may come together. If the first starts a rehearsal, the
    // second repeats only the light steps while it runs.
    distributed.addObserver("com.apple.screensaver.didstop", rewarmOn("screen unlocked"));
    auto& workspace = platform::Workspace::shared().notificationCenter();
    // Delivery on the main queue is asked for because the handler works on the panel, the model
    // and the timers.
    workspace.addObserver(platform::kWorkspaceDidWakeNotification, rewarmOn("system wake"),
                          platform::NotificationCenter::Delivery::mainQueue);
    workspace.addObserver(platform::kWorkspaceScreensDidWakeNotification, rewarmOn("display wake"),
                          platform::NotificationCenter::Delivery::mainQueue);
    DebugLog::write("[REWARM] wake signals observed (unlock / display / system)");
}

// Has a flag of its own, so it subscribes once even if reached other than through
// observeWakeSignals().
void RingWarmth::observeIdleSimulator() {
    if (rewarm_.idleSimulatorObserved) return;
    rewarm_.idleSimulatorObserved = true;
    // 1. The goo A/B run (every build), then the developer hooks (each decides for itself
    // whether it acts in this build).
    MenuHooks::observeDeveloperHooks();
    observeStaticEntrance();
    // 2. The idle simulator, in every build.
    std::weak_ptr<bool> alive = weakSelf();
    platform::DistributedNotificationCenter::default_().addObserver(
        kRewarmSimulateIdle, [this, alive](const platform::Notification&) {
            if (alive.expired()) return;
            // Backdates the last open by an hour: at an uptime of 10000 s it becomes 6400.
            session().setLastOpenAt(platform::Clock::shared().uptime() - kRewarmSimulatedIdle);
            // An open ring is dismissed first, since rewarmNow() returns at once while the session
            // is visible.
            if (session().isVisible()) session().dismiss(true, "idle-sim");
            rewarmNow("idle SIMULATED (20min equivalent)");
            DebugLog::write(
                "[IDLESIM] state set — an hour since the last open; the rehearsal keeps the next "
                "open warm, as after a real idle (ColdOpen)");
        });
}

}  // namespace kestramond
