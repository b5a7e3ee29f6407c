// The door between the trigger engine and the ring: a press decides by the core press rule
// whether it opens a lane, hands the showing ring over to another lane, commits a parked tether,
// closes or does nothing; a release does what the trigger mode says; and the auto-dismiss timer.

#include <cmath>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/ModifierChooserPanel.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/overlays/FiredToast.h"
#include "Kestramond/session/PillDispatch.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/input/FocusKeys.h"
#include "KestramondCore/layout/LayerJump.h"
#include "KestramondCore/layout/ScreenPlacement.h"
#include "KestramondCore/model/MenuStoreKey.h"
#include "Platform/input/EventPost.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"

namespace kestramond {

namespace {

constexpr std::uint16_t kTriggerReturnKey = 36;
constexpr double kSmartTravel = 15;
constexpr double kSmartHold = 0.35;
constexpr double kEditorToastHold = 1.6;

// Indexed by the enum's value, so the names must keep the order of TriggerStep::Lane; a lane added
// there needs its name here.
const char* triggerLaneName(TriggerStep::Lane lane) {
    static constexpr const char* kNames[] = {"main", "context", "window", "switcher", "compass"};
    return kNames[static_cast<int>(lane)];
}

// Return, down and up, from our own source: picks the highlighted window in App Exposé.
void triggerPostReturn() {
    for (bool down : {true, false}) {
        auto event = platform::EventPost::keyboardEvent(kTriggerReturnKey, down);
        if (!event) continue;
        event->sourceUserData = HotkeyManager::kOwnEventMarker;
        platform::EventPost::post(*event, platform::EventPost::Location::hid);
    }
}

// "(x,y)" in whole points.
std::string triggerPointText(platform::Point p) {
    return "(" + std::to_string(static_cast<long>(p.x)) + "," +
           std::to_string(static_cast<long>(p.y)) + ")";
}

}  // namespace

// A chain of early exits ahead of the press rule: an App Exposé pick and a layer switch in the
// showing ring take the press for themselves, and a focus key can change which lane the rule is
// asked about.
void RadialMenuController::triggerDown(TriggerStep::Lane pressed) {
    // 1. A trigger going down takes the chooser strip away (the dial panel has none here yet).
    ModifierChooserPanel::shared().close(false);
    // 2. App Exposé waits for a pick: this press picks.
    if (HotkeyManager::exposeActive.load()) {
        // Lowered before the key is posted, so one press picks and the next is an ordinary trigger
        // again.
        HotkeyManager::exposeActive.store(false);
        triggerPostReturn();
        return;
    }
    // 3. Focus re-routing by a layer focus key.
    std::optional<int> rerouteLayer;
    if (HotkeyManager::openingKey && HotkeyManager::openingKey->kind == MenuOpener::Kind::key) {
        const std::string name = HotkeyManager::openingKey->keyID;
        if (auto target = focusTarget(name)) {
            const std::string number = std::to_string(target->second + 1);
            // The ring already shows this app's menu on another layer, so it moves there without
            // closing. If it is on the right layer already, the press goes on to the rule as a
            // context press.
            if (state_.visible && state_.lane == TriggerStep::Lane::context &&
                state_.sessionMenu.appBundleId == target->first &&
                currentLayer() != target->second) {
                DebugLog::write("[FOCUS] " + name + " → " + target->first + " layer " + number +
                                " (switch)");
                ringFolders().goToLayer(target->second, LayerCause::key);
                return;
            }
            DebugLog::write("[FOCUS] " + name + " → " + target->first + " layer " + number +
                            " instead of " + triggerLaneName(pressed));
            // Both are set ahead of the rule: it must judge the lane that will open, and the layer
            // is needed again once the ring is up.
            pressed = TriggerStep::Lane::context;
            rerouteLayer = target->second;
        }
    }
    // 4. The rule's inputs.
    const TriggerMode mode = ConfigManager::shared().config().triggerMode;
    const bool smart = mode == TriggerMode::smart;
    const bool held = mode == TriggerMode::hold || smart;
    const std::optional<TriggerStep::Lane> showing =
        state_.visible ? std::optional<TriggerStep::Lane>(state_.lane) : std::nullopt;
    const bool tetherArmed = smart && ringHand().stickyFlickSelection().has_value();
    // In toggle mode the held flag is ignored. Otherwise it tells the rule that an earlier press
    // has not been released.
    const bool sameKeyStillHeld = mode != TriggerMode::toggle && state_.isTriggerActivelyHeld;
    // 5. The verdict.
    switch (TriggerStep::press(pressed, showing, tetherArmed, sameKeyStillHeld)) {
        case TriggerStep::Press::switchLane:
            DebugLog::write(std::string("[SWITCH] ") + triggerLaneName(*showing) + " → " +
                            triggerLaneName(pressed));
            // Up only around this dismiss, so settleAbandonedHandover() below closes the ring in
            // the ordinary way.
            state_.handoverInProgress = true;
            dismiss(true, "unspecified");
            state_.handoverInProgress = false;
            // The ring survived the dismiss, so nothing may be opened over it. Without a start
            // point, smartTriggerUp() gives this press's release no verdict.
            if (handoverCloseRefused()) {
                state_.smartTriggerStartCursor.reset();
                return;
            }
            [[fallthrough]];
        case TriggerStep::Press::open:
            beginTriggerSession(smart, held);
            openLane(pressed);
            if (rerouteLayer && state_.visible && state_.lane == TriggerStep::Lane::context &&
                currentLayer() != *rerouteLayer)
                ringFolders().goToLayer(*rerouteLayer, LayerCause::landing);
            settleAbandonedHandover();
            return;
        case TriggerStep::Press::commitParkedTether:
            if (ringHand().stickyFlickSelection()) {
                DebugLog::write(std::string("[SMART] ") + triggerLaneName(pressed) +
                                " tap commits parked tether " +
                                std::to_string(*ringHand().stickyFlickSelection()));
                ringHand().commitArmedTether(*ringHand().stickyFlickSelection());
            }
            state_.smartTriggerStartCursor.reset();
            return;
        case TriggerStep::Press::closeSameLane:
            dismiss(true, "unspecified");
            state_.smartTriggerStartCursor.reset();
            return;
        case TriggerStep::Press::ignore:
            return;
    }
}

// Goes from the pointer to the app under it, to that app's context menu, to the layer the key
// stands for; a gap at any stage gives nullopt. The probe point is stored in state_ even then.
std::optional<std::pair<std::string, int>> RadialMenuController::focusTarget(
    const std::string& key) {
    const platform::Point pointer = ringPointer().freshCursorNS();
    state_.lastCursorProbeCG = ScreenSpace::toQuartz(pointer);
    const std::optional<std::string> bid = bundleId(*state_.lastCursorProbeCG);
    if (!bid) return std::nullopt;
    const RadialConfig& config = ConfigManager::shared().config();
    auto menu = config.menus.find(MenuStoreKey::context(*bid));
    if (menu == config.menus.end()) return std::nullopt;
    std::vector<std::string> focusKeys;
    for (const auto& layer : menu->second.layers) focusKeys.push_back(layer.focusKey);
    auto index = FocusKeys::layerIndex(key, focusKeys, config.focusModeOn);
    if (!index) return std::nullopt;
    return std::make_pair(*bid, *index);
}

void RadialMenuController::beginTriggerSession(bool smart, bool held) {
    if (smart) {
        state_.smartTriggerStartCursor = ringPointer().freshCursorNS();
        state_.smartTriggerDownTime = platform::Clock::shared().uptime();
    }
    // Asked before the clear below, so the toast is hidden only when keys were waiting. Those keys
    // are dropped here; otherwise smartTriggerUp() would send the last session's keys on this
    // press's release.
    if (ringFiring().pendingKeySend()) FiredToast::hide();
    ringFiring().setPendingKeySend(std::nullopt);
    ringFiring().setPendingKeySendTarget(std::nullopt);
    ringPointer().resetCursorSamples();
    state_.isTriggerActivelyHeld = held;
}

// May return with no ring: the context and window lanes first need an app captured under the
// cursor, and when that fails state_.lane keeps its old value. The lanes that set it do so before
// show().
void RadialMenuController::openLane(TriggerStep::Lane pressed) {
    switch (pressed) {
        case TriggerStep::Lane::main:
            show();
            return;
        case TriggerStep::Lane::context:
            if (!captureAppUnderCursor("CONTEXT", std::string("app"))) return;
            state_.lane = TriggerStep::Lane::context;
            show();
            return;
        case TriggerStep::Lane::window:
            if (!captureAppUnderCursor("WINDOW", std::string("window"))) return;
            state_.lane = TriggerStep::Lane::window;
            show();
            return;
        case TriggerStep::Lane::switcher:
            state_.lane = TriggerStep::Lane::switcher;
            show();
            return;
        case TriggerStep::Lane::compass:
            ringHand().showPicker();
            return;
    }
}

void RadialMenuController::settleAbandonedHandover() {
    // A handover can leave the panel on screen with the ring marked hidden. If nothing opened to
    // take it over, an alpha of 1 leads to the close below, while 0.02 or less counts as already
    // gone.
    if (state_.visible || !state_.panel || state_.panel->alphaValue() <= 0.02) return;
    DebugLog::write("[SWITCH] destination refused — the handover becomes a close");
    state_.visible = true;
    dismiss(true, "handover-refused");
}

bool RadialMenuController::handoverCloseRefused() {
    if (!state_.visible) return false;
    DebugLog::write(
        "[SWITCH] close refused — the editor holds the ring; the switch changes nothing");
    FiredToast::showInfo("Close the pill editor first", kEditorToastHold, false);
    return true;
}

// Picks one outcome for the release, in this order: send deferred keys, ignore, confirm, dismiss,
// stay open. The ignored case is how presses already dealt with in triggerDown() end.
void RadialMenuController::smartTriggerUp() {
    // 1. Deferred keys first.
    if (ringFiring().pendingKeySend()) {
        ringFiring().sendDeferredKeys("[FLICK-FIRE] trigger released → sending deferred keys");
        state_.isTriggerActivelyHeld = false;
        ringHand().cancelSubmenuHoverTimer();
        state_.smartTriggerStartCursor.reset();
        return;
    }
    // 2, 3.
    state_.isTriggerActivelyHeld = false;
    ringHand().cancelSubmenuHoverTimer();
    if (!state_.smartTriggerStartCursor) {
        DebugLog::write("[SMART] smartTriggerUp — no startCursor, ignoring");
        return;
    }
    // 4, 5.
    const platform::Point start = *std::exchange(state_.smartTriggerStartCursor, std::nullopt);
    const platform::Point now = ringPointer().freshCursorNS();
    const std::optional<int> hovered =
        state_.model ? state_.model->hoveredSlice.peek() : std::nullopt;
    const bool isBack = state_.model && state_.model->isBackState.peek();
    const bool onHub = state_.model && (state_.model->isCancelState.peek() || isBack);
    // From (100,100) to (109,112) is hypot(9,12) = 15, which just counts as travel.
    const double distance = std::hypot(now.x - start.x, now.y - start.y);
    DebugLog::write([&] {
        return "[SMART] smartTriggerUp — distance=" + std::to_string(int(distance)) +
               " threshold=15 onHub=" + (onHub ? "true" : "false") +
               " hovered=" + (hovered ? std::to_string(*hovered) : std::string("nil")) +
               " isBack=" + (isBack ? "true" : "false") + " start=" + triggerPointText(start) +
               " now=" + triggerPointText(now);
    });
    // 6 to 8: travel first, then the hold; both inclusive.
    const double heldFor = state_.smartTriggerDownTime
                               ? platform::Clock::shared().uptime() - *state_.smartTriggerDownTime
                               : -1;
    // Travel and hub outrank time: 20 points after a full second confirms, it does not dismiss.
    if (distance >= kSmartTravel || onHub) {
        DebugLog::write(std::string("[SMART] smartTriggerUp → confirmAndDismiss (") +
                        (distance >= kSmartTravel ? "cursor-moved" : "on-hub") + ")");
        ringFiring().confirmAndDismiss();
    } else if (state_.smartTriggerDownTime && heldFor >= kSmartHold - 1e-9) {
        // The 1e-9 absorbs rounding in the subtraction, so a hold of exactly 0.35 s is not lost.
        // heldFor is -1 with no down time, and the first half of the test excludes that case.
        DebugLog::write("[SMART] smartTriggerUp → dismiss (held still, no movement)");
        dismiss(true, "unspecified");
    } else {
        DebugLog::write("[SMART] smartTriggerUp → menu stays open (tap, no movement)");
        if (ringHand().stickyFlickSelection()) {
            DebugLog::write("[FLICK-SELECT] parked with tether armed → goo reabsorbed");
            // A quick tap keeps the ring but not the parked tether, so the next tap is not taken
            // as its commit.
            ringHand().clearSticky();
            ringHand().setHovered(ArrangeSurface::root, std::nullopt, false);
        }
    }
    // Cleared on all three verdicts, so a later release cannot be timed from this press.
    state_.smartTriggerDownTime.reset();
}

// Ends a press without a verdict. With the start point gone, a smartTriggerUp() that still follows
// is ignored, unless deferred keys are waiting.
void RadialMenuController::triggerParked() {
    state_.isTriggerActivelyHeld = false;
    ringHand().cancelSubmenuHoverTimer();
    state_.smartTriggerStartCursor.reset();
    state_.smartTriggerDownTime.reset();
    DebugLog::write("[SMART] parked — the key is up, no verdict (a modifier tap)");
}

// Turns one knob push into what a press or a click would do. Hold mode only opens and marks the
// trigger held; the other modes open a hidden ring and act on a showing one.
void RadialMenuController::encoderPush() {
    if (HotkeyManager::exposeActive.load()) {
        HotkeyManager::exposeActive.store(false);
        triggerPostReturn();
        return;
    }
    const TriggerMode mode = ConfigManager::shared().config().triggerMode;
    if (mode == TriggerMode::hold) {
        state_.isTriggerActivelyHeld = true;
        if (!state_.visible) show();
        return;
    }
    if (!state_.visible) {
        // Smart mode goes through triggerDown() to get a start point and time; a plain show()
        // would leave the release with nothing to judge.
        if (mode == TriggerMode::smart)
            triggerDown(TriggerStep::Lane::main);
        else
            show();
        return;
    }
    const std::string source = mode == TriggerMode::smart ? "knob-smart" : "knob-toggle";
    // Back is tested before the slice, so on the back hub a push leaves the submenu even if a
    // slice is still marked hovered.
    if (state_.model && state_.model->isBackState.peek()) {
        ringFolders().popSubmenu();
        return;
    }
    if (state_.model && state_.model->hoveredSlice.peek()) {
        const int index = *state_.model->hoveredSlice.peek();
        // The click is the fallback for a commit that was not handled, so a slice is not acted on
        // twice.
        if (!ringFiring().handleDiscreteCommit(
                index, ConfigManager::shared().config().confirmKnobPurist, source))
            ringHand().sliceClicked(index, false);
    } else {
        dismiss(true, "unspecified");
    }
    if (mode == TriggerMode::smart) {
        // The push already acted, so its release must find no start point and give no verdict.
        state_.smartTriggerStartCursor.reset();
        state_.isTriggerActivelyHeld = false;
    }
}

void RadialMenuController::startAutoDismissTimer() {
    // Comes before the timeout test, so turning the timeout off also stops a running timer. Each
    // call starts the full wait again: with 10 s, a call at second 8 moves the close to second 18.
    autoDismissTimer_.invalidate();
    const double timeout = ConfigManager::shared().config().autoDismissTimeout;
    if (timeout <= 0) return;
    // The timer can outlive the controller, so the token is tested before `this` is used.
    std::weak_ptr<bool> alive = weakSelf();
    autoDismissTimer_ = platform::Timer::scheduled(platform::RunLoop::main(), timeout, false,
                                                   [this, alive](platform::Timer&) {
                                                       if (!alive.expired())
                                                           dismiss(true, "unspecified");
                                                   });
}

void RadialMenuController::stopAutoDismissTimer() {
    autoDismissTimer_.invalidate();
    autoDismissTimer_ = {};
}

}  // namespace kestramond
