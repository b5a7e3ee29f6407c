// Every close of the ring ends here: the session is taken apart in a fixed order, the ring's
// close plays (or is cut) with the veil, and the panel is parked for the next open. A handover
// to another lane only clears the model's presentation: the next lane's ring takes over.

#include <cstdio>
#include <optional>
#include <string>

#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/arrange/carry/RingCarry.h"
#include "Kestramond/arrange/columns/ArrangeSidePanels.h"
#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/dials/PomodoroCapsuleWindow.h"
#include "Kestramond/feel/Haptics.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/legend/VeilTunerWindowController.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/FrameMeter.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/log/Probes.h"
#include "Kestramond/menu/MenuHooks.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/menu/RingWarmth.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/overlays/GlobalCursorOverlay.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/session/RingClock.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/SatCloseState.h"
#include "Kestramond/triggers/FingerBadge.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/AnimSpeed.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "Kestramond/windows/CustomCursor.h"
#include "KestramondCore/input/GrammarEngine.h"
#include "KestramondCore/input/QuickSwipeEdge.h"
#include "KestramondCore/layout/FolderClose.h"
#include "KestramondCore/layout/ScreenPlacement.h"
#include "Platform/appkit/Application.h"
#include "Platform/input/Pointer.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

// Takes a session apart and leaves the panel parked, or standing for the next lane. dismiss()
// first clears leftovers, which it does even for a hidden ring, then stops if the ring is not
// visible or is being edited live. The teardown shares state_ and the model with the hand, firing,
// folder and cue helpers, and several values are read just before the step that clears them. The
// end is one of three: an animated close parked by a timer, a handover that keeps the panel, or a
// cut. closeVeil() and pullFiredToastInside() serve that path and rely on its order.
constexpr double kDismissParkWait = 0.26;
// Longer than the 0.7 s fire pulse, so the panel is not parked under a pill that is still playing.
constexpr double kDismissFiredParkWait = 0.76;
constexpr double kDismissCueGap = 0.15;
constexpr platform::WindowLevel kDismissFiredLevel = 103;
constexpr double kDismissCloseProbe = 0.12;

}  // namespace

// May be called at any stage of a session: on a hidden ring it clears leftovers and returns.
// animated asks for the played close, but a handover or an invisible panel overrules it; reason is
// used for the logs.
void RadialMenuController::dismiss(bool animated, const std::string& reason) {
    auto& clock = platform::Clock::shared();
    // Preamble, always: leftovers that may outlive a visible ring.
    if (state_.model && state_.model->tearPullOut.peek() && !state_.model->tornIndex.peek())
        state_.model->tearPullOut = std::nullopt;
    ringHand().forgetPresses();
    ++hubRevealSerial_;
    state_.pointerCapture.reset();
    FiredToast::hideArmHint();
    ringHand().setLiftPending(std::nullopt);
    ringHand().forgetCompassFinish();
    if (developerScopes_) developerScopes_->menuDidClose();
    // 7. The Pomodoro capsule takes over from the ring's hub clock.
    if (state_.model && state_.model->pomodoro.peek().run != Pomodoro::Run::idle) {
        std::weak_ptr<bool> alive = weakSelf();
        // Queued, not called here, so the capsule gets the Pomodoro state and the config as they
        // stand when the block runs. The handle covers a controller that is gone by then.
        platform::MainQueue::async([this, alive] {
            if (alive.expired() || !state_.model) return;
            const RadialConfig& config = ConfigManager::shared().config();
            PomodoroCapsuleWindow::shared().update(state_.model->pomodoro.peek(),
                                                   config.pomodoroWork, config.pomodoroRest);
        });
    }
    // A handover keeps the custom cursor and its ticker, since another ring goes on using them.
    if (!state_.handoverInProgress) CustomCursor::show(false);
    VeilTunerWindowController::shared().hide();
    if (!state_.handoverInProgress) {
        stopCursorTicker();
        GlobalCursorOverlay::shared().setTruthPoint(std::nullopt);
    }
    // A second dismiss() ends here because visible is cleared below, so the teardown and its close
    // cue run once per showing.
    if (!state_.visible) return;
    // Refusal.
    if (editMode().liveEditMode()) {
        // By now the preamble has already run: presses are forgotten and, outside a handover, the
        // cursor ticker has stopped. The ring itself stays up.
        DebugLog::write("[LIVEEDIT] dismiss suppressed — editor is open");
        return;
    }
    // Teardown: 13 to 23.
    editMode().setEditPill(std::nullopt);
    editMode().cutAltRevealFold();
    editMode().setEditHub(false);
    // A confirming pill that is still reacting keeps its inline state; the last tick of the fire
    // pulse clears it.
    if (!ringFiring().confirmingPillIsReacting()) ringFiring().exitInlineConfirm();
    ringFolders().hideWindowCard("ring closed");
    if (state_.model && state_.model->annotateActive.peek()) state_.model->annotateActive = false;
    ringClock().stopFrameRun("ringFlip");
    ringFolders().forgetLayerCaptionLinger();
    ringFolders().endKeyboardLockWatch();
    // A frozen flip belongs to a fired pill. Resetting it here would turn the pill to its other
    // face in the middle of the throw.
    if (state_.model && !ringFolders().flipFrozen()) state_.model->ringFlip = FlipSpring{};
    editMode().dropAltLayerLatch();
    if (state_.model && state_.model->editArrangeMode.peek()) {
        // The cleanup runs while editArrangeMode is still true; the flag is lowered last.
        arrangeMode().cleanupPendingArrangeAdd();
        arrangeMode().cleanupEmptySlices();
        state_.model->editArrangeMode = false;
    }
    VeilTunerWindowController::shared().hide();
    if (state_.model && state_.model->altLatchedPillID.peek())
        state_.model->altLatchedPillID = std::nullopt;
    // Left on for a frozen flip, for the same reason as the spring: the fired pill has to keep the
    // face it showed.
    if (state_.model && !ringFolders().flipFrozen() && state_.model->altLayerActive.peek())
        state_.model->altLayerActive = false;
    if (!state_.handoverInProgress) {
        if (state_.controlDeckSession || state_.controlDeckPending)
            DebugLog::write("[DECK] session ends with the menu");
        state_.controlDeckSession = state_.controlDeckPending = false;
    }
    ringFiring().cancelConfirmHold();
    ringFolders().endLayerMotion();
    // 24.
    std::string after = "?";
    // Must come before shownAt is reset below. Shown at 12.0 and closed at 12.5 on the uptime
    // clock logs 500ms; a ring with no recorded start logs '?'.
    if (state_.shownAt)
        after = std::to_string(static_cast<long>((clock.uptime() - *state_.shownAt) * 1000)) + "ms";
    DebugLog::write("[LIFECYCLE] dismiss reason=" + reason + " after=" + after);
    state_.shownAt.reset();
    // 25 to 28.
    if (animated && state_.model) {
        ringClock().beginBandClose(clock.mediaTime());
    }
    ringClock().stopFrameClock();
    if (const std::string summary = ringHand().hoverSummary(); !summary.empty())
        DebugLog::write("[FRAMES] " + summary);
    FrameMeter::shared().endSession();
    // 29. Where the pointer is a moment after the close, as the window server and the app see it.
    if (DebugLog::probeChannels().contains("CLOSE-PROBE")) {
        std::weak_ptr<bool> alive = weakSelf();
        platform::MainQueue::asyncAfter(kDismissCloseProbe, [alive] {
            if (alive.expired()) return;
            std::string windowServer = "NIL";
            // The event location is converted to AppKit coordinates so that the two logged points
            // can be compared directly; NIL means there was no location to read.
            if (auto location = platform::Pointer::shared().eventLocation()) {
                const platform::Point p = ScreenSpace::toAppKit(*location);
                windowServer = logText("(%.0f,%.0f)", p.x, p.y);
            }
            const platform::Point ns = platform::Pointer::shared().location();
            DebugLog::write("[CLOSE-PROBE] +120ms windowServer=" + windowServer +
                            logText(" nsEvent=(%.0f,%.0f)", ns.x, ns.y));
        });
    }
    // 30 to 34.
    FingerBadge::shared().lastCount = -1;
    FingerBadge::shared().frozen.reset();
    if (!state_.handoverInProgress) ringPointer().trail().menuDidClose();
    ringPointer().releaseHand("menu closed");
    ringFolders().satCloseRidesTheMenu();
    // The snapshot is taken while the model still holds its petals; they are emptied a few lines
    // further down.
    ringFolders().captureSatCloseSnapshot(SatCloseRun::Kind::menu);
    ringCarry().endMenuDialTurn();
    if (state_.model) {
        state_.model->menuDialClock.forgetSpins();
        if (!state_.model->satelliteSlices.peek().empty()) {
            state_.model->satelliteSlices = std::vector<SliceConfig>{};
            state_.model->fanOpen = false;
        }
    }
    ringHand().clearArmFill();
    // 35. The close cue, when nothing fired.
    if (!ringFiring().pendingKeySend() && !ringFiring().sessionCommitted()) {
        FiredToast::hideArmHint();
        const double now = clock.uptime();
        // A cancel cue 0.1 s ago already covered this close, so no second one is played; after 0.2
        // s it would be. A handover is quiet because the menu is not really closing.
        if (!state_.handoverInProgress && now - ringCues().lastCancelCueAt() > kDismissCueGap) {
            ringCues().setLastCancelCueAt(now);
            // Stamping the navigation time as well keeps a navigation cue from following within
            // its 0.12 s gate.
            ringCues().setLastNavFeedbackAt(now);
            Haptics::feel(HapticFeel::navigate);
            const RadialConfig& config = ConfigManager::shared().config();
            if (config.soundsEnabled) ringCues().emitMenuVoice(config, "close", false);
        }
    }
    // Comes before visible goes false, so the satellite is closed as part of a ring that still
    // counts as open.
    ringFolders().closeSatellite(BloomClose::Reason::sessionEnd, "dismiss(animated:reason:)");
    // 37, 38.
    state_.visible = false;
    if (state_.model && state_.model->tornIndex.peek() &&
        DebugLog::probeChannels().contains("SATCLOSE"))
        DebugLog::write(std::string("[SATCLOSE] dismiss: isVisible=false animated=") +
                        (animated ? "true" : "false") + " reason=" + reason);
    // 39.
    stopAutoDismissTimer();
    ringHand().cancelSubmenuHoverTimer();
    ringPointer().stopSettleTimer();
    ringFiring().clearFolderShrink();
    state_.isTriggerActivelyHeld = false;
    state_.smartTriggerStartCursor.reset();
    ringHand().clearSticky();
    // 40.
    if (!state_.handoverInProgress) {
        legendWindow_.hide();
        togglesWindow_.hide();
        MenuHooks::hideFeedbackChip();
        menuNameWindow_.hide();
        // An open side panel may still need the veil; then it stays up. The call comes before
        // emergePulse is raised further down, so closeVeil() reads how far the ring was open when
        // the close began.
        if (!state_.sidePanelHoldsVeil) closeVeil(animated);
        parkedFromFrame_.reset();
        ArrangeSidePanels::hide();
    }
    // 41.
    state_.lane = TriggerStep::Lane::main;
    ringHand().resetPickerState();
    ringFolders().clearSubmenuPath();
    // 42.
    if (!state_.handoverInProgress) {
        // During a handover the menu still counts as open and its event monitors stay in place for
        // the next ring.
        if (state_.hotkeyManager) state_.hotkeyManager->setMenuIsOpen(false);
        Probes::stallStop();
        removeEventMonitors();
    }
    // 43, 44.
    const platform::Uuid token = platform::Uuid::random();
    state_.closeAnimToken = token;
    // Read before forgetEarlyArrow() clears it; both the deferred reveal and soloFire below depend
    // on it.
    const bool earlyArrowWasPending = ringHand().earlyArrowHold().has_value();
    ringHand().forgetEarlyArrow();
    edgeOpenFrom_.reset();
    // 45. A pill fired from a ring hanging past the edge: its toast is pulled onto the screen.
    if (state_.quickSwipeHang || state_.standsAtPointer) {
        state_.quickSwipeHang.reset();
        state_.standsAtPointer = false;
        // These tests are what pullFiredToastInside() relies on: it uses the panel and the landing
        // point without checking them again.
        if (state_.model && state_.model->firedPill.peek() && ringFiring().firedThrowLanding() &&
            state_.panel)
            pullFiredToastInside();
    }
    // 46. A pill fired before the reveal needs a visible window for its throw.
    bool revealDeferred = false;
    if (state_.model && state_.model->firedPill.peek() && state_.panel &&
        state_.panel->alphaValue() <= 0.02) {
        // With the body at 0.4 the ring is half open and about to be snapped away, so showing the
        // window now would flash it. At 1, with no early arrow pending, the window can be shown at
        // once.
        revealDeferred = earlyArrowWasPending || state_.model->emergence.bodyT() < 0.98;
        if (revealDeferred) {
            // The wait is one frame at 60 Hz, about 17 ms. The block holds the panel weakly, so it
            // does not keep a released panel alive.
            std::weak_ptr<RadialMenuPanel> weakPanel = state_.panel;
            platform::MainQueue::asyncAfter(1.0 / 60, [weakPanel] {
                if (auto p = weakPanel.lock()) p->setAlphaValue(1);
            });
        } else {
            state_.panel->setAlphaValue(1);
        }
        DebugLog::write(logText(
            "[REVEAL] via=firedBeforeReveal%s origin=(%.0f,%.0f) — the throw needs a window",
            revealDeferred ? " (next frame, after the solo snap)" : "",
            state_.panel->frame().minX(), state_.panel->frame().minY()));
    }
    // 47, 48. The animated close.
    if (animated && !state_.handoverInProgress && state_.panel &&
        (revealDeferred || state_.panel->alphaValue() > 0.02)) {
        // revealDeferred lets a panel in that is still transparent at this point; by alpha alone
        // it would fall through to the cut and the throw would be lost. Mouse events are given up
        // first, so the closing ring no longer takes clicks.
        state_.panel->setIgnoresMouseEvents(true);
        state_.panel->allowsKey = false;
        if (state_.panel->isKeyWindow()) platform::Application::shared().setKeyWindow(nullptr);
        double wait = kDismissParkWait;
        if (state_.model) {
            state_.model->isPresented = false;
            ringHand().setHovered(ArrangeSurface::root, std::nullopt, false);
            const bool fired = state_.model->firedPill.peek().has_value();
            const double bodyT = state_.model->emergence.bodyT();
            // The pill plays alone when the ring had not finished opening: fired at 0.4 sets this,
            // fired at 1 without an early arrow closes the whole ring normally.
            state_.model->soloFire = fired && (bodyT < 0.98 || earlyArrowWasPending);
            if (state_.model->soloFire.peek())
                DebugLog::write(
                    logText("[EMERGE] a pill fired at %.2f of the open — the ring snaps away, "
                            "the toast plays alone",
                            bodyT));
            // The kind is set before the pulse counter changes, so whatever reacts to the counter
            // finds the right kind. Counting up makes two closes in a row distinct.
            state_.model->emergeKind = KestramondModel::EmergeKind::close;
            DebugLog::write("[EMERGE] pulse from dismiss(animated:reason:)");
            state_.model->emergePulse = state_.model->emergePulse.peek() + 1;
            if (fired) {
                wait = kDismissFiredParkWait;
                state_.panel->setLevel(kDismissFiredLevel);
            }
        }
        std::weak_ptr<bool> alive = weakSelf();
        platform::MainQueue::asyncAfter(wait, [this, alive, token] {
            // A ring closed at 0 and reopened at 0.1 s is visible when the timer fires at 0.26 s
            // and is left alone. If it closes again at 0.15 s, the first timer finds another token
            // and the second one parks the panel at 0.41 s.
            if (alive.expired() || state_.closeAnimToken != token || state_.visible) return;
            ringWarmth().parkPanelInvisible();
        });
        return;
    }
    // 49. A handover: the panel stays for the next lane's ring.
    if (state_.handoverInProgress) {
        // No pulse and no parking: only the presentation flag falls.
        if (state_.model) state_.model->isPresented = false;
        return;
    }
    // 50. Cut.
    if (state_.model) {
        // Also reached by an animated close whose panel was invisible with no reveal pending,
        // since there is nothing to play. The model is told to cut, and the panel is parked in the
        // same call.
        state_.model->isPresented = false;
        state_.model->emergeKind = KestramondModel::EmergeKind::cut;
        state_.model->emergePulse = state_.model->emergePulse.peek() + 1;
    }
    // Key status is given up before parking, so keystrokes do not go to an invisible panel.
    if (state_.panel && state_.panel->isKeyWindow())
        platform::Application::shared().setKeyWindow(nullptr);
    ringWarmth().parkPanelInvisible();
}

// Needs a panel and a set firedThrowLanding(), both of which dismiss() checks first. It moves the
// whole panel, because the toast is drawn inside it.
void RadialMenuController::pullFiredToastInside() {
    const platform::Point pointer = ringPointer().freshCursorNS();
    std::optional<platform::Screen> screen;
    // The pointer's screen comes first because a hanging ring may have its panel partly on another
    // one; then the panel's own screen, then the main one. With no screen at all nothing moves.
    for (const auto& each : platform::Screen::screens())
        if (each.frame.contains(pointer)) {
            screen = each;
            break;
        }
    if (!screen) screen = state_.panel->screen();
    if (!screen) screen = platform::Screen::main();
    if (!screen) return;
    const platform::Point landing = *ringFiring().firedThrowLanding();
    // Room around the landing point in proportion to the pill: a pillSize of 60 asks for 45.
    const double room = 0.75 * ConfigManager::shared().config().appearance.pillSize;
    const platform::Point offset = QuickSwipeEdge::pullInside(landing, room, screen->visibleFrame);
    if (offset.x != 0 || offset.y != 0) {
        const platform::Rect frame = state_.panel->frame();
        state_.panel->setFrameOrigin({frame.minX() + offset.x, frame.minY() + offset.y});
        // The stored landing moves by the same offset as the panel, so the two stay in step. The
        // log below prints the point from before the move.
        ringFiring().setFiredThrowLanding(
            platform::Point{landing.x + offset.x, landing.y + offset.y});
    }
    DebugLog::write(logText(
        "[QSEDGE] fired from the hanging ring — toast at (%.0f,%.0f), pulled in by (%.0f,%.0f)",
        landing.x, landing.y, offset.x, offset.y));
}

// Chooses between hiding the veil at once, holding it whole until the hub goes, and fading it over
// a length worked out from the ring's geometry. Without a model there is no geometry, so the hide
// is passed straight on.
void RadialMenuController::closeVeil(bool animated) {
    if (!animated || !state_.model) {
        backdropWindow_.hide(animated);
        return;
    }
    const double speed = AnimSpeed::factor();
    const double from = state_.model->emergence.bodyT();
    const double hubRadius = state_.model->appearance.peek().hubSize * 0.5;
    const double orbit = KestramondContent::liveOrbit(*state_.model);
    const double pill = state_.model->appearance.peek().pillSize;
    // The veil goes with the hub; a newer show of the veil keeps it.
    const int generation = backdropWindow_.showGeneration;
    std::weak_ptr<bool> alive = weakSelf();
    // Shared by the hub's callback and the timer below, whichever comes first. A veil shown again
    // in the meantime has a new generation, so a late call from this close cannot take it down.
    auto hideNow = [this, alive, generation] {
        if (alive.expired() || backdropWindow_.showGeneration != generation) return;
        backdropWindow_.hide(false);
    };
    // Set for the fade as well, so a hub that goes early ends the veil with it.
    state_.model->onHubGone = hideNow;
    const double sinceFadeIn = platform::Clock::shared().uptime() - backdropWindow_.fadeInStartedAt;
    if (sinceFadeIn < GrammarEngine::VeilMotion::arrival) {
        // Inside the arrival the veil stays whole until the hub goes, the net as its limit.
        const double net = GrammarEngine::VeilClose::safetyNet(from, hubRadius, orbit, pill, speed);
        // A limit in case the hub's callback does not come: without it the veil could stay over
        // the screen.
        platform::MainQueue::asyncAfter(net, hideNow);
        DebugLog::write(logText(
            "[VEIL] close inside the arrival: whole until the hub goes (net %.0f ms; from %.2f)",
            net * 1000, from));
        return;
    }
    // Past the arrival, the fade starts at once. Its length comes from the same openness, hub,
    // orbit, pill and speed as the net above, so a ring closed half open is timed from where it
    // stood.
    backdropWindow_.hide(
        true, std::nullopt,
        GrammarEngine::VeilMotion::closeLength(from, hubRadius, orbit, pill, speed));
}

}  // namespace kestramond
