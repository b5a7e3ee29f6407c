// Every close of the ring ends here: the session is taken apart in a fixed order, the ring's
// close plays (or is cut) with the veil, and the panel is parked for the next open. A handover
// to another lane only clears the model's presentation: the next lane's ring takes over.

#include <cstdio>

#include "Kestramond/FeedbackChipController.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/diagnostics/AnimSpeed.h"
#include "Kestramond/diagnostics/FrameMeter.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/LogText.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/overlays/CustomCursor.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "KestramondCore/input/GrammarEngine.h"
#include "Platform/appkit/Application.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

constexpr double kDismissParkWait = 0.26;
constexpr double kDismissFiredParkWait = 0.76;
constexpr double kDismissCueGap = 0.15;
constexpr platform::WindowLevel kDismissFiredLevel = 103;

}  // namespace

void RadialMenuController::dismiss(bool animated, const std::string& reason) {
    auto& clock = platform::Clock::shared();
    // Preamble: always.
    if (model && model->tearPullOut.peek() && !model->tornIndex.peek())
        model->tearPullOut = std::nullopt;
    dialPress.reset();
    if (folderPress) {
        folderPress.reset();
        HotkeyManager::folderPressActive = false;
    }
    ++hubRevealSerial;
    pointerCapture.reset();
    if (!handoverInProgress) CustomCursor::show(false);
    if (!handoverInProgress) stopCursorTicker();
    if (!visible_) return;
    // Refusal.
    if (liveEditMode) {
        DebugLog::write("[LIVEEDIT] dismiss suppressed — editor is open");
        return;
    }
    // Teardown.
    if (model && model->annotateActive.peek()) model->annotateActive = false;
    stopFrameRun("ringFlip");
    if (model && !flipFrozen) model->ringFlip = FlipSpring{};
    if (model && model->editArrangeMode.peek()) model->editArrangeMode = false;
    if (model && !flipFrozen && model->altLayerActive.peek()) model->altLayerActive = false;
    if (!handoverInProgress) {
        if (controlDeckSession || controlDeckPending)
            DebugLog::write("[DECK] session ends with the menu");
        controlDeckSession = controlDeckPending = false;
    }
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
    FrameMeter::shared().endSession();
    // 31.
    if (!handoverInProgress) trailStore.menuDidClose();
    // 33.
    if (model && !model->satelliteSlices.peek().empty()) {
        model->satelliteSlices = std::vector<SliceConfig>{};
        model->fanOpen = false;
    }
    // 35. The close cue, when nothing fired.
    if (!pendingKeySend && !sessionCommitted && !handoverInProgress) {
        const double now = clock.uptime();
        if (now - lastCancelCueAt > kDismissCueGap) {
            lastCancelCueAt = now;
            lastNavFeedbackAt = now;
            StandInCalls::record("Haptics.feel navigate");
            if (ConfigManager::shared().config().soundsEnabled)
                StandInCalls::record("RadialMenuController.emitMenuVoice close");
        }
    }
    // 37.
    visible_ = false;
    // 39.
    stopAutoDismissTimer();
    cancelSubmenuHoverTimer();
    isTriggerActivelyHeld = false;
    smartTriggerStartCursor.reset();
    clearSticky();
    // 40.
    if (!handoverInProgress) {
        FeedbackChipController::shared().hide();
        closeVeil(animated);
    }
    // 41.
    lane = TriggerStep::Lane::main;
    resetPickerState();
    submenuPath.clear();
    // 42.
    if (!handoverInProgress) {
        if (hotkeyManager) hotkeyManager->setMenuIsOpen(false);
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
    // 45. The hanging ring.
    quickSwipeHang.reset();
    standsAtPointer = false;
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
        char line[200];
        std::snprintf(
            line, sizeof line,
            "[REVEAL] via=firedBeforeReveal%s origin=(%.0f,%.0f) — the throw needs a window",
            revealDeferred ? " (next frame, after the solo snap)" : "", panel->frame().minX(),
            panel->frame().minY());
        DebugLog::write(line);
    }
    // 48. The animated close.
    if (animated && !handoverInProgress && panel &&
        (revealDeferred || panel->alphaValue() > 0.02)) {
        panel->setIgnoresMouseEvents(true);
        panel->allowsKey = false;
        if (panel->isKeyWindow()) platform::Application::shared().setKeyWindow(nullptr);
        double wait = kDismissParkWait;
        if (model) {
            model->isPresented = false;
            model->hoveredSlice = std::nullopt;
            const bool fired = model->firedPill.peek().has_value();
            const double bodyT = model->emergence.bodyT();
            model->soloFire = fired && (bodyT < 0.98 || earlyArrowWasPending);
            if (model->soloFire.peek()) {
                char line[160];
                std::snprintf(line, sizeof line,
                              "[EMERGE] a pill fired at %.2f of the open — the ring snaps away, "
                              "the toast plays alone",
                              bodyT);
                DebugLog::write(line);
            }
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

void RadialMenuController::closeVeil(bool animated) {
    if (!animated || !model) {
        backdropWindow.hide(animated);
        return;
    }
    const RadialConfig config = ConfigManager::shared().config();
    const double speed = AnimSpeed::override     ? *AnimSpeed::override
                         : config.slowAnimations ? 0.12
                                                 : 1.0;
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
    backdropWindow.hide(
        true, GrammarEngine::VeilMotion::closeLength(from, hubRadius, orbit, pill, speed));
}

}  // namespace kestramond
