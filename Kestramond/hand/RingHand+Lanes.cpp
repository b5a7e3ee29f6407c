// Lanes and the compass: opening the compass with the watch that keeps its seats in step with the
// window under the trigger point, the switch that replaces the open ring with another lane's ring
// in place, the app switcher's layers with their launcher look, and what stands for a lane or a
// fixture on the compass.

#include <cmath>
#include <mutex>

#include "Kestramond/actions/OpenApps.h"
#include "Kestramond/config/AppName.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/hand/PickerLaneName.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/FrameMeter.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingPorts.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/triggers/FingerBadge.h"
#include "Kestramond/triggers/TouchMonitor.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/cues/HapticFeel.h"
#include "KestramondCore/cues/SoundCue.h"
#include "KestramondCore/layout/CompassSwap.h"
#include "KestramondCore/layout/LaneIdentity.h"
#include "KestramondCore/layout/ScreenPlacement.h"
#include "KestramondCore/model/MenuStoreKey.h"
#include "KestramondCore/model/OpenAppsLayer.h"
#include "KestramondCore/model/SessionTarget.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/GlobalQueue.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

constexpr double kLanesWatchInterval = 0.25;
// Seconds added to the uptime at a switch: a switch at 100.0 mutes the hover click until 100.25,
// so the new ring appearing under the hand does not click at once.
constexpr double kLanesHoverMute = 0.25;
constexpr double kLanesGlideMin = 0.07;
constexpr double kLanesGlideMax = 0.17;
constexpr double kLanesGlideBelt = 0.05;

std::string lanesPointText(const std::optional<platform::Point>& p, const char* none) {
    if (!p) return none;
    return logText("(%.0f,%.0f)", p->x, p->y);
}

const char* lanesFlag(bool on) {
    return on ? "true" : "false";
}

}  // namespace

// Resolves the target first, then sets the lane, shows the ring and starts the watch. The watch
// ends itself when the session is not visible in the compass lane, so it has to come last.
void RingHand::showPicker() {
    picker_.openedAt = platform::Clock::shared().uptime();
    picker_.windowResolved = false;
    const bool hadCapture = session().pointerCapture().has_value();
    session().captureAppUnderCursor("COMPASS", std::nullopt);
    // The probe point is kept for the watch, which goes on looking at the place where the compass
    // was opened even after the hand has moved away.
    picker_.probePointCG = session().lastCursorProbeCG();
    // Counts as resolved only when this call produced the capture. With an older capture the flag
    // stays false, so the first lookup that finds a window refreshes the pills.
    if (!hadCapture && session().pointerCapture()) picker_.windowResolved = true;
    session().setLane(TriggerStep::Lane::compass);
    session().show();
    startWindowWatch();
}

// Each tick takes three hops: the main run loop checks that the compass is still up, a global
// queue looks up the window, and the main queue applies the answer. State can change between hops,
// so the checks are repeated after the lookup.
void RingHand::startWindowWatch() {
    // Ends an earlier watch first, so that opening the compass twice does not leave two timers
    // running.
    picker_.windowWatchTimer.invalidate();
    // The closures hold a plain this pointer, and the weak token tells them whether the object
    // still exists. Every hop must test it before touching a member.
    std::weak_ptr<bool> alive = weakSelf();
    picker_.windowWatchTimer = platform::Timer::scheduled(
        platform::RunLoop::main(), kLanesWatchInterval, true, [this, alive](platform::Timer& t) {
            if (alive.expired()) {
                // Only the timer passed in is used here: the object that owns picker_ is already
                // gone.
                t.invalidate();
                return;
            }
            // The watch ends by itself once the compass is gone or a folder opened.
            if (!session().isVisible() || session().lane() != TriggerStep::Lane::compass ||
                !ringFolders().submenuPath().empty() || !panel()) {
                t.invalidate();
                picker_.windowWatchTimer = platform::Timer{};
                return;
            }
            const platform::Rect frame = panel()->frame();
            // Without a stored probe the panel's centre is used. Its y counts up from the bottom
            // while the probe counts down from the top of the primary screen: with a height of
            // 1000, midY 300 becomes 700.
            const platform::Point probe = picker_.probePointCG.value_or(
                platform::Point(frame.midX(), ScreenSpace::primaryHeight() - frame.midY()));
            // The lookup leaves the main thread so that a slow window list does not hold up the
            // hand. The probe is captured by value and needs no access to picker_ from there.
            platform::GlobalQueue::async(
                platform::QualityOfService::userInitiated, [this, alive, probe] {
                    if (alive.expired()) return;
                    // Reads the window list alone: nothing of the controller's state.
                    std::optional<std::string> found = session().bundleId(probe);
                    platform::MainQueue::async([this, alive, probe, found = std::move(found)] {
                        // Only presence is compared: going from no target to one, or back, gets
                        // through, while an answer that matches the stored flag ends here without
                        // a rebuild.
                        if (alive.expired() || !session().isVisible() ||
                            session().lane() != TriggerStep::Lane::compass ||
                            !ringFolders().submenuPath().empty() ||
                            found.has_value() == picker_.windowResolved)
                            return;
                        // Stored before the refresh, so the next tick with the same answer stops
                        // at the test above.
                        picker_.windowResolved = found.has_value();
                        if (found)
                            session().setPointerCapture(RingSession::PointerCapture{*found, probe});
                        DebugLog::write(logText(
                            "[COMPASS] trigger-point target %s at (%.0f,%.0f) — refreshing pills",
                            found ? found->c_str() : "none", probe.x, probe.y));
                        refreshPickerPills();
                    });
                });
        });
}

void RingHand::refreshPickerPills() {
    // The ring is not rebuilt while the user is arranging it, since that would replace the pills
    // being moved.
    if (model() && model()->editArrangeMode.peek()) return;
    arrangeDragPort().rebuildPickerRing();
}

// Replaces one ring by another in a fixed order: copy what the close would clear, raise the
// handover flags, dismiss, put the copies back, show the target lane, move the pointer if asked,
// and lower the flags. A swapLean means the switch came from a swap; it changes the transition,
// the open flag and the timing of the glide.
void RingHand::switchToLane(GrammarEngine::PickerLane target, std::optional<SwapLean> swapLean) {
    auto& clock = platform::Clock::shared();
    const std::string laneName = pickerLaneName(target);
    // 1 to 5.
    if (target != GrammarEngine::PickerLane::main) session().setControlDeckSession(false);
    // The click is left out when hoverRung is set, and the mark is then cleared so that it counts
    // for one switch only.
    if (!picker_.hoverRung) ringCues().playClick("compass-portal-guaranteed", "hover");
    picker_.hoverRung.reset();
    ringCues().muteHoverClickUntil(clock.uptime() + kLanesHoverMute);
    DebugLog::write(logText("[COMPASS] switchToLane arrivedBySwap=%s leanIdx=%s leanT=%.2f",
                            lanesFlag(swapLean.has_value()),
                            swapLean ? std::to_string(swapLean->index).c_str() : "nil",
                            swapLean ? swapLean->t : -1.0));
    ringCues().hapticNavigation(true, HapticFeel::fire, SoundCue::nav, false,
                                "switchToLane(_:swapLean:)");
    // 6. What the close would clear, kept for the open.
    const RadialConfig& config = ConfigManager::shared().config();
    const bool recenter = config.compassRecenter;
    const bool hybrid = config.compassHybrid;
    // These are copies and not references, because the dismiss below may reset the session's own
    // values before they are handed back.
    const std::string savedTarget = session().contextualBundleId();
    const std::optional<RingSession::PointerCapture> savedCapture = session().pointerCapture();
    const bool savedHeld = session().isTriggerActivelyHeld();
    const std::optional<platform::Point> savedStart = session().smartTriggerStartCursor();
    const std::optional<double> savedDownTime = session().smartTriggerDownTime();
    // 7 to 9.
    std::optional<platform::Point> centre;
    // Read before the dismiss, while the old panel still has its frame. Without a panel the centre
    // stays empty, and the glide at the end is skipped.
    if (panel()) centre = platform::Point(panel()->frame().midX(), panel()->frame().midY());
    const platform::Point pointer = ringPointer().freshCursorNS();
    // In hybrid mode the new ring opens at the pointer; otherwise it takes the old ring's centre,
    // which may be empty.
    const std::optional<platform::Point> anchor = hybrid ? std::optional(pointer) : centre;
    FrameMeter::shared().mark("swap " + laneName);
    DebugLog::write("[COMPASS] switch → " + laneName + " hybrid=" + lanesFlag(hybrid) +
                    " held=" + lanesFlag(savedHeld) + " target='" + savedTarget +
                    "' anchor=" + lanesPointText(anchor, "nil"));
    // 10 to 12.
    session().setHandoverInProgress(true);
    session().setSwapKeepsPillViews(true);
    session().dismiss(!swapLean, "unspecified");
    // When the close is refused the old ring stays, so nothing is restored or shown; only the
    // flags are taken back below.
    if (!session().handoverCloseRefused()) {
        if (swapLean && model())
            model()->compassTransition =
                CompassSwap::step(CompassTransition::leaning(swapLean->index, swapLean->t),
                                  CompassSwapEvent::commit(laneName));
        FingerBadge& badge = FingerBadge::shared();
        badge.frozen = badge.lastTrigger;
        // A value that no finger count can equal.
        badge.lastCount = -1;
        // All of these setters must come before the switch statement, because show is called
        // inside it and has to find them in place.
        session().setPendingAnchorOverride(anchor);
        session().setPendingHybridSwitch(hybrid);
        session().setOpenViaLaneSwitch(!swapLean);
        session().setIsTriggerActivelyHeld(savedHeld);
        session().setSmartTriggerStartCursor(savedStart);
        session().setSmartTriggerDownTime(savedDownTime);
        session().setPointerCapture(savedCapture);
        switch (target) {
            case GrammarEngine::PickerLane::main:
                session().show();
                break;
            case GrammarEngine::PickerLane::context:
                // The app that the old ring was working on is preferred. Only when there was none
                // is the app under the cursor captured, and if that fails as well no ring is
                // shown.
                if (!savedTarget.empty()) {
                    session().setExplicitTargetBundleId(savedTarget);
                    session().setLane(TriggerStep::Lane::context);
                    session().show();
                } else if (session().captureAppUnderCursor("CONTEXT", std::string("app"))) {
                    session().setLane(TriggerStep::Lane::context);
                    session().show();
                }
                break;
            case GrammarEngine::PickerLane::window:
                // The saved app is handed over first, but this lane still needs a successful
                // capture of a window; without one it is not shown.
                if (!savedTarget.empty()) session().setExplicitTargetBundleId(savedTarget);
                if (session().captureAppUnderCursor("WINDOW", std::string("window"))) {
                    session().setLane(TriggerStep::Lane::window);
                    session().show();
                }
                break;
            case GrammarEngine::PickerLane::switcher:
                session().setLane(TriggerStep::Lane::switcher);
                session().show();
                break;
        }
        int fingers = 0;
        {
            // The inner block releases the lock before the log line is built, so the touch monitor
            // is not kept waiting for it.
            std::lock_guard guard(TouchMonitor::lock);
            fingers = TouchMonitor::fingersDown.load();
        }
        DebugLog::write(
            logText("[MTRACK] switch lane=%s hybrid=%s anchor=%s cursorNow=(%.0f,%.0f) "
                    "isVisible=%s fingers=%d",
                    laneName.c_str(), lanesFlag(hybrid), lanesPointText(anchor, "NIL").c_str(),
                    pointer.x, pointer.y, lanesFlag(session().isVisible()), fingers));
        picker_.lastFlickDrill = clock.uptime();
        picker_.postSwitchHandSettled = false;
        // Samples taken over the old ring would otherwise give the new one a direction of travel
        // that belongs to the switch.
        ringPointer().resetCursorSamples();
        // The hand glides back to the old ring's centre.
        if (!hybrid && recenter && centre) {
            // A swap reads the pointer again because the hand may have moved while the rings
            // changed; a plain switch uses the position read before the close.
            const platform::Point from = swapLean ? ringPointer().freshCursorNS() : pointer;
            DebugLog::write(
                logText("[MTRACK] glide start from=(%.0f,%.0f) to=(%.0f,%.0f) dist=%.0f "
                        "swap=%s",
                        from.x, from.y, centre->x, centre->y,
                        std::hypot(centre->x - from.x, centre->y - from.y),
                        lanesFlag(swapLean.has_value())));
            // The offset is fixed now, not when the glide runs: from (620, 380) to a centre at
            // (500, 400) it is (-120, 20).
            const platform::Point offset = *centre - from;
            std::weak_ptr<bool> alive = weakSelf();
            // Read after the show, so it names the new ring. If another show changes the token
            // before the glide runs, the glide is dropped and does not pull the pointer towards an
            // outdated centre.
            const int token = session().showToken();
            // Shared by pointer because the glide closure is copied into two places; with a plain
            // bool each copy would have its own flag and the pointer would move twice.
            auto ran = std::make_shared<bool>(false);
            auto glide = [this, alive, token, offset, ran] {
                // The alive test stands before the session call, which goes through this and must
                // not be reached once the object is gone.
                if (*ran || alive.expired() || session().showToken() != token) return;
                *ran = true;
                ringPointer().animateCursorRecenter(offset, kLanesGlideMin, kLanesGlideMax,
                                                    std::nullopt, false, std::nullopt, false,
                                                    "switchToLane(_:swapLean:)");
            };
            if (!swapLean) {
                glide();
            } else {
                // The next frame or 0.05 s later, whichever comes first; a closure already
                // waiting for the frame runs first.
                FrameMeter& meter = FrameMeter::shared();
                // The closure already waiting is moved into the new one. Assigning without it
                // would drop work that something else had queued for the frame.
                meter.onNextFrame = [waiting = std::move(meter.onNextFrame), glide] {
                    if (waiting) waiting();
                    glide();
                };
                // Covers the case where no frame is drawn in time; if one was, the shared flag
                // makes this call do nothing.
                platform::MainQueue::asyncAfter(kLanesGlideBelt, glide);
            }
        }
    }
    // 13.
    session().setHandoverInProgress(false);
    session().setSwapKeepsPillViews(false);
    // Runs on every path with both flags already down, including a refused close and a lane whose
    // capture failed, where the old ring may be closed with no new one shown.
    session().settleAbandonedHandover();
}

// Settles icon and label separately in three layers, each overriding the one before: the built-in
// pair, the caller's defaults, then the user's configuration. For "window" with a default label
// "Front", a configured "Desk" wins, while an empty configured label leaves "Front".
std::pair<std::string, std::string> RingHand::compassPillIdentity(
    const std::string& lane, const RadialConfig& config,
    const std::optional<std::string>& defaultIcon, const std::optional<std::string>& defaultLabel) {
    // What remains for any lane name not matched below.
    std::string icon = "globe";
    std::string label = "Menu";
    if (lane == "context") {
        icon = "scope";
        label = "Context";
    } else if (lane == "window") {
        icon = "macwindow";
        label = "Window";
    } else if (lane == "switcher") {
        icon = "kestramond.appmark";
        label = "Apps";
    }
    // A default counts as soon as it is present, even when it is an empty string; the configured
    // values below are skipped when empty.
    if (defaultIcon) icon = *defaultIcon;
    if (defaultLabel) label = *defaultLabel;
    if (auto at = config.compassIcons.find(lane);
        at != config.compassIcons.end() && !at->second.empty())
        icon = at->second;
    if (auto at = config.compassLabels.find(lane);
        at != config.compassLabels.end() && !at->second.empty())
        label = at->second;
    return {icon, label};
}

// Maps a slot to the fixture sitting on it, or to nothing for an empty slot value or one that
// neither fixture uses.
std::optional<RingHand::CompassFixture> RingHand::compassFixture(std::optional<int> slot,
                                                                 const RadialConfig& config) {
    if (!slot) return std::nullopt;
    const auto slotOf = [&config](const char* key) {
        // A key the configuration lacks falls back to the default table. There the lookup uses at,
        // which throws for an unknown key, so a new fixture needs an entry in the defaults before
        // it is asked for here.
        const auto& slots = config.compassFixtureSlots;
        if (auto at = slots.find(key); at != slots.end()) return at->second;
        return RadialConfig::compassFixtureSlotsDefault().at(key);
    };
    // Both on one slot: the arrange fixture wins.
    if (*slot == slotOf("arrange")) return CompassFixture::arrange;
    if (*slot == slotOf("settings")) return CompassFixture::settings;
    return std::nullopt;
}

}  // namespace kestramond
