// Every close of the ring ends here: the session is taken apart in a fixed order, the ring's
// close plays (or is cut) with the veil, and the panel is parked for the next open. A handover
// to another lane only clears the model's presentation: the next lane's ring takes over.

#include <cstdio>
#include <optional>
#include <string>

#include "Kestramond/FeedbackChipController.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/diagnostics/AnimSpeed.h"
#include "Kestramond/diagnostics/FrameMeter.h"
#include "Kestramond/diagnostics/StallTracer.h"
#include "Kestramond/dials/PomodoroCapsuleWindow.h"
#include "Kestramond/feel/Haptics.h"
#include "Kestramond/legend/VeilTunerWindowController.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/LogText.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/overlays/CustomCursor.h"
#include "Kestramond/overlays/FingerBadge.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/overlays/GlobalCursorOverlay.h"
#include "Kestramond/panel/ArrangeSidePanels.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "KestramondCore/input/GrammarEngine.h"
#include "KestramondCore/input/QuickSwipeEdge.h"
#include "KestramondCore/layout/ScreenPlacement.h"
#include "Platform/appkit/Application.h"
#include "Platform/input/Pointer.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

constexpr double kDismissParkWait = 0.26;
constexpr double kDismissFiredParkWait = 0.76;
constexpr double kDismissCueGap = 0.15;
constexpr platform::WindowLevel kDismissFiredLevel = 103;
constexpr double kDismissCloseProbe = 0.12;

}  // namespace

void RadialMenuController::dismiss(bool animated, const std::string& reason) {
    auto& clock = platform::Clock::shared();
    // Preamble, always: leftovers that may outlive a visible ring.
    if (model && model->tearPullOut.peek() && !model->tornIndex.peek())
        model->tearPullOut = std::nullopt;
    dialPress.reset();
    if (folderPress) {
        folderPress.reset();
        HotkeyManager::folderPressActive = false;
    }
    tearRefusedFolder.reset();
    ++hubRevealSerial;
    pointerCapture.reset();
    FiredToast::hideArmHint();
    setLiftPending(std::nullopt);
    compassLean.compassFinish.reset();
    frameScopeWindow.menuDidClose();
    // 7. The Pomodoro capsule takes over from the ring's hub clock.
    if (model && model->pomodoro.peek().run != Pomodoro::Run::idle) {
        std::weak_ptr<bool> alive = weakSelf();
        platform::MainQueue::async([this, alive] {
            if (alive.expired() || !model) return;
            const RadialConfig& config = ConfigManager::shared().config();
            PomodoroCapsuleWindow::shared().update(model->pomodoro.peek(), config.pomodoroWork,
                                                   config.pomodoroRest);
        });
    }
    if (!handoverInProgress) CustomCursor::show(false);
    VeilTunerWindowController::shared().hide();
    if (!handoverInProgress) {
        stopCursorTicker();
        GlobalCursorOverlay::shared().setTruthPoint(std::nullopt);
    }
    if (!visible_) return;
    // Refusal.
    if (liveEditMode) {
        DebugLog::write("[LIVEEDIT] dismiss suppressed — editor is open");
        return;
    }
    // Teardown: 13 to 23.
    setEditPill(std::nullopt);
    cutAltRevealFold();
    setEditHub(false);
    if (!confirmingPillIsReacting()) exitInlineConfirm();
    hideWindowCard("ring closed");
    if (model && model->annotateActive.peek()) model->annotateActive = false;
    stopFrameRun("ringFlip");
    forgetLayerCaptionLinger();
    ++layerChange.keyboardLockSerial;
    layerChange.keyboardLocked = false;
    if (model && !flipFrozen) model->ringFlip = FlipSpring{};
    altLayerLatched = false;
    if (model && model->editArrangeMode.peek()) {
        cleanupPendingArrangeAdd();
        cleanupEmptySlices();
        model->editArrangeMode = false;
    }
    VeilTunerWindowController::shared().hide();
    if (model && model->altLatchedPillID.peek()) model->altLatchedPillID = std::nullopt;
    if (model && !flipFrozen && model->altLayerActive.peek()) model->altLayerActive = false;
    if (!handoverInProgress) {
        if (controlDeckSession || controlDeckPending)
            DebugLog::write("[DECK] session ends with the menu");
        controlDeckSession = controlDeckPending = false;
    }
    cancelConfirmHold();
    endLayerMotion();
    // 24.
    std::string after = "?";
    if (shownAt)
        after = std::to_string(static_cast<long>((clock.uptime() - *shownAt) * 1000)) + "ms";
    DebugLog::write("[LIFECYCLE] dismiss reason=" + reason + " after=" + after);
    shownAt.reset();
    // 25 to 28.
    if (animated && model) {
        bandCloseSince = clock.mediaTime();
        bandCloseFrames = 0;
    }
    stopFrameClock();
    if (const std::string summary = hoverSummary(); !summary.empty())
        DebugLog::write("[FRAMES] " + summary);
    FrameMeter::shared().endSession();
    // 29. Where the pointer is a moment after the close, as the window server and the app see it.
    if (DebugLog::probeChannels().contains("CLOSE-PROBE")) {
        std::weak_ptr<bool> alive = weakSelf();
        platform::MainQueue::asyncAfter(kDismissCloseProbe, [alive] {
            if (alive.expired()) return;
            std::string windowServer = "NIL";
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
    if (!handoverInProgress) trailStore.menuDidClose();
    releaseHand("menu closed");
    satCloseRidesTheMenu();
    captureSatCloseSnapshot(SatCloseRun::Kind::menu);
    endMenuDialTurn();
    if (model) {
        model->menuDialClock.forgetSpins();
        if (!model->satelliteSlices.peek().empty()) {
            model->satelliteSlices = std::vector<SliceConfig>{};
            model->fanOpen = false;
        }
    }
    clearArmFill();
    // 35. The close cue, when nothing fired.
    if (!pendingKeySend && !sessionCommitted) {
        FiredToast::hideArmHint();
        const double now = clock.uptime();
        if (!handoverInProgress && now - lastCancelCueAt > kDismissCueGap) {
            lastCancelCueAt = now;
            lastNavFeedbackAt = now;
            Haptics::feel(HapticFeel::navigate);
            const RadialConfig& config = ConfigManager::shared().config();
            if (config.soundsEnabled) emitMenuVoice(config, "close", false);
        }
    }
    closeSatellite(BloomClose::Reason::sessionEnd, "dismiss(animated:reason:)");
    // 37, 38.
    visible_ = false;
    if (model && model->tornIndex.peek() && DebugLog::probeChannels().contains("SATCLOSE"))
        DebugLog::write(std::string("[SATCLOSE] dismiss: isVisible=false animated=") +
                        (animated ? "true" : "false") + " reason=" + reason);
    // 39.
    stopAutoDismissTimer();
    cancelSubmenuHoverTimer();
    settleTimer.invalidate();
    settleTimer = platform::Timer{};
    clearFolderShrink();
    isTriggerActivelyHeld = false;
    smartTriggerStartCursor.reset();
    clearSticky();
    // 40.
    if (!handoverInProgress) {
        legendWindow.hide();
        togglesWindow.hide();
        FeedbackChipController::shared().hide();
        menuNameWindow.hide();
        if (!sidePanelHoldsVeil) closeVeil(animated);
        parkedFromFrame.reset();
        ArrangeSidePanels::hide();
    }
    // 41.
    lane = TriggerStep::Lane::main;
    resetPickerState();
    submenuPath.clear();
    // 42.
    if (!handoverInProgress) {
        if (hotkeyManager) hotkeyManager->setMenuIsOpen(false);
        StallTracer::shared().stop();
        removeEventMonitors();
    }
    // 43, 44.
    const platform::Uuid token = platform::Uuid::random();
    closeAnimToken = token;
    const bool earlyArrowWasPending = earlyArrowHold.has_value();
    earlyArrowHold.reset();
    earlyArrowPending = false;
    earlyArrowUnseen = false;
    edgeOpenFrom.reset();
    // 45. A pill fired from a ring hanging past the edge: its toast is pulled onto the screen.
    if (quickSwipeHang || standsAtPointer) {
        quickSwipeHang.reset();
        standsAtPointer = false;
        if (model && model->firedPill.peek() && firedThrowLanding && panel) pullFiredToastInside();
    }
    // 46. A pill fired before the reveal needs a visible window for its throw.
    bool revealDeferred = false;
    if (model && model->firedPill.peek() && panel && panel->alphaValue() <= 0.02) {
        revealDeferred = earlyArrowWasPending || model->emergence.bodyT() < 0.98;
        if (revealDeferred) {
            std::weak_ptr<RadialMenuPanel> weakPanel = panel;
            platform::MainQueue::asyncAfter(1.0 / 60, [weakPanel] {
                if (auto p = weakPanel.lock()) p->setAlphaValue(1);
            });
        } else {
            panel->setAlphaValue(1);
        }
        DebugLog::write(logText(
            "[REVEAL] via=firedBeforeReveal%s origin=(%.0f,%.0f) — the throw needs a window",
            revealDeferred ? " (next frame, after the solo snap)" : "", panel->frame().minX(),
            panel->frame().minY()));
    }
    // 47, 48. The animated close.
    if (animated && !handoverInProgress && panel &&
        (revealDeferred || panel->alphaValue() > 0.02)) {
        panel->setIgnoresMouseEvents(true);
        panel->allowsKey = false;
        if (panel->isKeyWindow()) platform::Application::shared().setKeyWindow(nullptr);
        double wait = kDismissParkWait;
        if (model) {
            model->isPresented = false;
            setHovered(ArrangeSurface::root, std::nullopt, false);
            const bool fired = model->firedPill.peek().has_value();
            const double bodyT = model->emergence.bodyT();
            model->soloFire = fired && (bodyT < 0.98 || earlyArrowWasPending);
            if (model->soloFire.peek())
                DebugLog::write(
                    logText("[EMERGE] a pill fired at %.2f of the open — the ring snaps away, "
                            "the toast plays alone",
                            bodyT));
            model->emergeKind = KestramondModel::EmergeKind::close;
            DebugLog::write("[EMERGE] pulse from dismiss(animated:reason:)");
            model->emergePulse = model->emergePulse.peek() + 1;
            if (fired) {
                wait = kDismissFiredParkWait;
                panel->setLevel(kDismissFiredLevel);
            }
        }
        std::weak_ptr<bool> alive = weakSelf();
        platform::MainQueue::asyncAfter(wait, [this, alive, token] {
            if (alive.expired() || closeAnimToken != token || visible_) return;
            parkPanelInvisible();
        });
        return;
    }
    // 49. A handover: the panel stays for the next lane's ring.
    if (handoverInProgress) {
        if (model) model->isPresented = false;
        return;
    }
    // 50. Cut.
    if (model) {
        model->isPresented = false;
        model->emergeKind = KestramondModel::EmergeKind::cut;
        model->emergePulse = model->emergePulse.peek() + 1;
    }
    if (panel && panel->isKeyWindow()) platform::Application::shared().setKeyWindow(nullptr);
    parkPanelInvisible();
}

void RadialMenuController::pullFiredToastInside() {
    const platform::Point pointer = freshCursorNS();
    std::optional<platform::Screen> screen;
    for (const auto& each : platform::Screen::screens())
        if (each.frame.contains(pointer)) {
            screen = each;
            break;
        }
    if (!screen) screen = panel->screen();
    if (!screen) screen = platform::Screen::main();
    if (!screen) return;
    const platform::Point landing = *firedThrowLanding;
    const double room = 0.75 * ConfigManager::shared().config().appearance.pillSize;
    const platform::Point offset = QuickSwipeEdge::pullInside(landing, room, screen->visibleFrame);
    if (offset.x != 0 || offset.y != 0) {
        const platform::Rect frame = panel->frame();
        panel->setFrameOrigin({frame.minX() + offset.x, frame.minY() + offset.y});
        firedThrowLanding = platform::Point{landing.x + offset.x, landing.y + offset.y};
    }
    DebugLog::write(logText(
        "[QSEDGE] fired from the hanging ring — toast at (%.0f,%.0f), pulled in by (%.0f,%.0f)",
        landing.x, landing.y, offset.x, offset.y));
}

void RadialMenuController::closeVeil(bool animated) {
    if (!animated || !model) {
        backdropWindow.hide(animated);
        return;
    }
    const double speed = AnimSpeed::factor();
    const double from = model->emergence.bodyT();
    const double hubRadius = model->appearance.peek().hubSize * 0.5;
    const double orbit = KestramondContent::liveOrbit(*model);
    const double pill = model->appearance.peek().pillSize;
    // The veil goes with the hub; a newer show of the veil keeps it.
    const int generation = backdropWindow.showGeneration;
    std::weak_ptr<bool> alive = weakSelf();
    auto hideNow = [this, alive, generation] {
        if (alive.expired() || backdropWindow.showGeneration != generation) return;
        backdropWindow.hide(false);
    };
    model->onHubGone = hideNow;
    const double sinceFadeIn = platform::Clock::shared().uptime() - backdropWindow.fadeInStartedAt;
    if (sinceFadeIn < GrammarEngine::VeilMotion::arrival) {
        // Inside the arrival the veil stays whole until the hub goes, the net as its limit.
        const double net = GrammarEngine::VeilClose::safetyNet(from, hubRadius, orbit, pill, speed);
        platform::MainQueue::asyncAfter(net, hideNow);
        DebugLog::write(logText(
            "[VEIL] close inside the arrival: whole until the hub goes (net %.0f ms; from %.2f)",
            net * 1000, from));
        return;
    }
    backdropWindow.hide(true, std::nullopt,
                        GrammarEngine::VeilMotion::closeLength(from, hubRadius, orbit, pill, speed));
}

}  // namespace kestramond
