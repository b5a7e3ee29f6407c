// Moving between the layers of the open ring: whether a change is allowed now, the refusal (a
// cancel feel and a lingering caption), the change itself in place or as a flight, the layer
// caption with the notice that a password prompt hides key presses, hub swipes, and a held
// direction key's jump to a compass lane.

#include <cmath>
#include <cstdio>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/feel/Haptics.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/FrameMeter.h"
#include "Kestramond/session/FlipRamp.h"
#include "Kestramond/session/OnboardingPractice.h"
#include "Kestramond/session/RingClock.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingPorts.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/KestramondModel.h"
#include "KestramondCore/cues/SoundCue.h"
#include "KestramondCore/input/TwoFingerStep.h"
#include "KestramondCore/layout/LayerCaption.h"
#include "KestramondCore/layout/LayerFlight.h"
#include "Platform/input/SecureInput.h"
#include "Platform/runtime/Clock.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/Timer.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

namespace {

// goToLayer carries out every layer change here: it asks mayChangeLayer, lets LayerJump judge the
// index, then swaps the layer in place or sets up a flight for the frame clock to run. Hub swipes
// gather in layerChange_ until they make a step, and then take the same path. The caption is put
// together in refreshLayerCaption from the linger state, the optional note and the keyboard lock
// flag, so code that changes one of these must see that a refresh follows. Delayed work holds a
// weak token and checks it before touching the object. The compass jump stands apart and goes
// through the session's trigger.
constexpr double kLayerCaptionLinger = 1.2;
constexpr double kLayerCaptionFade = 0.3;
constexpr double kLayerLockLook = 1;
constexpr double kLayerGhostSyncAfter = 0.02;
constexpr int kLayerGhostSyncTries = 80;
constexpr double kLayerHubMargin = 4;

const char* layerFlag(bool on) {
    return on ? "true" : "false";
}

// A key or a hub swipe is swapped in place only when the ring has not finished arriving, so those
// two causes share the text after the switch.
const char* layerInPlaceReason(LayerCause cause) {
    switch (cause) {
        case LayerCause::landing:
            return "the landing";
        case LayerCause::arrangeRow:
            return "arrange's layer row";
        case LayerCause::key:
        case LayerCause::hubSwipe:
            break;
    }
    return "the ring is still arriving";
}

}  // namespace

// Changes nothing, so it can be asked at any time. A single no is enough, and the cause matters
// only to the arrange mode rule.
bool RingFolders::mayChangeLayer(LayerCause cause) const {
    if (!session().isVisible() || !model()) return false;
    const KestramondModel& m = *model();
    if (session().effectiveLayers().size() <= 1) return false;
    // A satellite that is still closing blocks the change just as an open one does.
    if (!submenuPath_.empty() || m.satelliteParent.peek() || m.satCloseParent.peek()) return false;
    if (!LayerJump::causeAllowed(cause, m.editArrangeMode.peek())) return false;
    if (editModePort().liveEditMode() || m.editBadgePill.peek() || m.editBadgeHub.peek())
        return false;
    // Once an action is being confirmed or has been committed, the layer under it must stay put.
    if (m.confirmFlankPillID.peek() || m.confirmingSlice.peek() ||
        ringHand().stickyFlickSelection() || ringFiring().sessionCommitted())
        return false;
    return !m.altLatchedPillID.peek();
}

// Repeats the groups of conditions from mayChangeLayer for the log. The two have to be kept in
// step: a condition added only to the gate would refuse without showing up here.
std::string RingFolders::layerRefusalState() const {
    if (!model()) return "no ring";
    const KestramondModel& m = *model();
    const bool folder =
        !submenuPath_.empty() || m.satelliteParent.peek() || m.satCloseParent.peek();
    const bool editor =
        editModePort().liveEditMode() || m.editBadgePill.peek() || m.editBadgeHub.peek();
    const bool committed = m.confirmFlankPillID.peek() || m.confirmingSlice.peek() ||
                           ringHand().stickyFlickSelection() || ringFiring().sessionCommitted();
    return "layers=" + std::to_string(session().effectiveLayers().size()) +
           " folder=" + layerFlag(folder) + " editor=" + layerFlag(editor) +
           " arrange=" + layerFlag(m.editArrangeMode.peek()) +
           " committed=" + layerFlag(committed) +
           " altFolderLatched=" + layerFlag(m.altLatchedPillID.peek().has_value());
}

// Without a note, the caption that lingers is the current layer's own text, so the user sees which
// layer they are still on.
void RingFolders::refuseLayerKey(const std::string& reason,
                                 const std::optional<std::string>& note) {
    Haptics::feel(HapticFeel::cancel);
    lingerLayerCaption(note, true);
    DebugLog::write([&] { return "[LAYER] key refused — " + reason; });
}

// index counts from zero, while the log messages add one. The result is true only when the layer
// really changed; staying on the current layer gives false although nothing was refused.
bool RingFolders::goToLayer(int index, LayerCause cause) {
    if (!mayChangeLayer(cause)) {
        refuseLayerKey("refused (" + layerRefusalState() + ")", std::nullopt);
        return false;
    }
    if (!model()) return false;
    KestramondModel& m = *model();
    const int count = static_cast<int>(session().effectiveLayers().size());
    const int old = session().currentLayer();
    // Only the go case passes this switch. The subscripts further down have no range check of
    // their own, so they rely on an index outside the layers being refused here.
    switch (LayerJump::decide(old, index, count).kind) {
        case LayerJump::Decision::Kind::refuse:
            refuseLayerKey(
                "no layer " + std::to_string(index + 1) + " (" + std::to_string(count) + " layers)",
                std::nullopt);
            return false;
        case LayerJump::Decision::Kind::stay:
            // The current layer's key only shows its caption for a moment.
            lingerLayerCaption(std::nullopt, true);
            return false;
        case LayerJump::Decision::Kind::go:
            break;
    }
    OnboardingPractice::signal("practice-layer");
    // Copied now because the log lines at the end still need it after the current layer has
    // changed.
    const std::string oldName = session().effectiveLayers()[static_cast<std::size_t>(old)].name;
    // Back on the start layer the alternates end, unless their key is still held.
    if (LayerJump::endsAlternatesLock(index, ringComposition().startLayerIndex()) &&
        m.altLayerActive.peek() &&
        (!session().hotkeyManager() || !session().hotkeyManager()->holdsAlternatesKey.load())) {
        // Without a hotkey manager the key counts as not held, so the alternates end. With one,
        // its lock is released too; otherwise the model and the key would disagree.
        editModePort().setAltLayer(false);
        if (session().hotkeyManager())
            session().hotkeyManager()->unlockAlternates("back on the start layer");
    }
    const Layer& target = session().effectiveLayers()[static_cast<std::size_t>(index)];
    // Set before the new layer is applied, because the caption code reads the current layer from
    // the session.
    session().setCurrentLayerID(target.id);
    const std::string newName = target.name;
    FrameMeter::shared().mark("layer " + newName);
    m.gooBusy = true;
    // Read before any motion is touched, since the flight branch below sets this same value to 1.
    const double bodyT = m.emergence.bodyT();
    if (LayerJump::swapsInPlace(cause, bodyT)) {
        // The caption is told to linger but not refreshed at this point; the false holds that
        // back.
        lingerLayerCaption(std::nullopt, false);
        // Passing no animation makes the swap immediate. Any earlier layer motion is ended first,
        // so it cannot go on moving the layer that is applied next.
        platform::ui::withAnimation(std::nullopt, [&] {
            endLayerMotion();
            ringComposition().applyCurrentLayer(m);
        });
        scheduleLayerGhostSync(kLayerGhostSyncAfter, kLayerGhostSyncTries, false);
        DebugLog::write([&] {
            char progress[32];
            std::snprintf(progress, sizeof progress, "%.2f", bodyT);
            return "[LAYER] " + oldName + " → " + newName + " in place (" +
                   layerInPlaceReason(cause) + ", bodyT " + progress + ")";
        });
        return true;
    }
    ringCues().hapticNavigation(true, HapticFeel::navigate, SoundCue::nav, false,
                                "goToLayer(_:cause:)");
    // Whether the ghost still matches the ring has to be settled before the new layer is applied,
    // as the ghost stands for the old one. If it does not match, only the arriving layer is
    // animated.
    const bool faithful = layerGhostIsFaithful();
    // The sign of the difference gives the direction: from layer 0 to 2 it is 2, going deeper, and
    // from 2 to 0 it is -2, going back out.
    const LayerTurn turn = layerTurnOf(index - old);
    if (faithful) placeLayerGhost(LayerSwitch::leavingLayerIsOnTop(turn));
    lingerLayerCaption(std::nullopt, false);
    // This one start value sets both the first look below and the ramp's starting point, so the
    // frame clock carries on from what is already shown instead of jumping.
    const double u = LayerFlight::start(turn);
    platform::ui::withAnimation(std::nullopt, [&] {
        endLayerMotion();
        // The ghost is revealed in the same unanimated step that swaps the layer, so the old
        // picture takes over just as the real rows change.
        if (faithful && ghostHostView_) ghostHostView_->setAlphaValue(1);
        ringComposition().applyCurrentLayer(m);
        const LayerFlight::Look look = LayerFlight::arriving(turn, u);
        m.flipScale = look.scale;
        m.flipFade = look.fade;
        m.emergence.bodyT = 1.0;
        m.emergeKind = KestramondModel::EmergeKind::arrive;
        m.emergePulse = m.emergePulse.peek() + 1;
    });
    FlipRamp ramp;
    ramp.turn = turn;
    ramp.u = u;
    ramp.ghostLeaving = faithful;
    if (AppPaths::isDevBuild()) ramp.trace = std::vector<std::string>{};
    layerChange_.flipRamp = std::move(ramp);
    // The flight advances on the frame clock, so the clock is started if no frame link is running
    // yet.
    if (!ringClock().frameLink() && panel()) ringClock().startFrameClock();
    scheduleLayerGhostSync(kLayerGhostSyncAfter, kLayerGhostSyncTries, false);
    DebugLog::write([&] {
        return "[LAYER] " + oldName + " → " + newName + " (key " + std::to_string(index + 1) +
               ", " + (index > old ? "deeper — flying in" : "higher — flying back out") + ")" +
               (faithful ? "; WITH LEAVE: the old layer flies out as a picture on the ghost"
                         : "; ARRIVAL ONLY: the old layer is cut (no ghost copy yet)");
    });
    return true;
}

// Builds the caption afresh from the current state on each call. With fewer than two layers there
// is no layer text, but the keyboard lock is still passed on and can fill the capsule by itself.
void RingFolders::refreshLayerCaption() {
    if (!model()) return;
    const int count = static_cast<int>(session().effectiveLayers().size());
    const int current = session().currentLayer();
    std::optional<std::string> layerText;
    if (count >= 2 && current >= 0 && current < count &&
        LayerCaption::shows(current, ringComposition().startLayerIndex(),
                            layerChange_.captionLingers)) {
        // A note takes the place of the layer's own text, and only while the caption would be
        // shown anyway.
        layerText =
            layerChange_.captionNote
                ? *layerChange_.captionNote
                : LayerCaption::text(
                      current, session().effectiveLayers()[static_cast<std::size_t>(current)].name);
    }
    std::optional<std::string> capsule =
        LayerCaption::capsule(layerChange_.keyboardLocked, layerText);
    // Written only when the text differs, so repeated refreshes do not disturb the model.
    if (model()->layerCaption.peek() != capsule) model()->layerCaption = std::move(capsule);
}

// Each call restarts the wait: calls at 0 s and 1.0 s let the caption fade at 2.2 s, not at 1.2 s.
// It also replaces the note, so passing none drops an earlier one. With refreshNow false only the
// state is set, and the text on the model waits for a later refresh.
void RingFolders::lingerLayerCaption(const std::optional<std::string>& note, bool refreshNow) {
    if (layerChange_.captionWork) layerChange_.captionWork->cancel();
    layerChange_.captionLingers = true;
    layerChange_.captionNote = note;
    if (refreshNow) refreshLayerCaption();
    // The delayed work holds a plain pointer to this object, so it needs the token to learn
    // whether the object still exists when it runs.
    std::weak_ptr<bool> alive = weakSelf();
    layerChange_.captionWork = platform::MainQueue::asyncAfter(kLayerCaptionLinger, [this, alive] {
        if (alive.expired()) return;
        // The state is cleared first and the refresh runs inside the animation, so the resulting
        // change of the caption is what fades.
        layerChange_.captionLingers = false;
        layerChange_.captionNote.reset();
        platform::ui::withAnimation(platform::ui::Animation::easeInOut(kLayerCaptionFade),
                                    [this] { refreshLayerCaption(); });
    });
}

// Drops the pending fade and the note without refreshing, so a caption already on the model stays
// until the next refresh.
void RingFolders::forgetLayerCaptionLinger() {
    if (layerChange_.captionWork) layerChange_.captionWork->cancel();
    layerChange_.captionWork.reset();
    layerChange_.captionLingers = false;
    layerChange_.captionNote.reset();
}

// Starts a new watch and outdates the previous one by raising the serial. The first look happens
// at once, so a lock that is already on shows without waiting a second for the timer.
void RingFolders::watchKeyboardLock() {
    const int serial = ++layerChange_.keyboardLockSerial;
    layerChange_.keyboardLockFirstLook = true;
    // One repeating timer per watch: the looks after the first allocate nothing.
    if (layerChange_.keyboardLockLooks) layerChange_.keyboardLockLooks->invalidate();
    std::weak_ptr<bool> alive = weakSelf();
    layerChange_.keyboardLockLooks =
        platform::Timer::scheduled(platform::RunLoop::main(), kLayerLockLook, true,
                                   [this, alive, serial](platform::Timer& timer) {
                                       // The token is tested first, so the look is never called on
                                       // an object that is gone. A look that returns false ends
                                       // the timer.
                                       if (alive.expired() || !lookForKeyboardLock(serial))
                                           timer.invalidate();
                                   });
    lookForKeyboardLock(serial);
}

bool RingFolders::lookForKeyboardLock(int serial) {
    // A newer watch owns the flag; this one just stops.
    if (serial != layerChange_.keyboardLockSerial) return false;
    // The first look is let through even if the ring is not visible yet, since the watch may begin
    // before it appears. If it is still hidden at the next look, the flag is cleared and the watch
    // ends.
    if (!session().isVisible() && !layerChange_.keyboardLockFirstLook) {
        layerChange_.keyboardLocked = false;
        return false;
    }
    layerChange_.keyboardLockFirstLook = false;
    const bool locked = platform::SecureInput::isEnabled();
    // Only a change is logged and shown; the looks in between leave the caption alone.
    if (locked != layerChange_.keyboardLocked) {
        layerChange_.keyboardLocked = locked;
        DebugLog::write(locked ? "[KEYLOCK] secure input ON — macOS hides every key press from us; "
                                 "the capsule says so"
                               : "[KEYLOCK] secure input off — keys are ours again");
        refreshLayerCaption();
    }
    return true;
}

// True means the scroll was used up here, even when no layer changed; false leaves it to the
// caller.
bool RingFolders::layerFromHubSwipe(double deltaY, bool isMomentum) {
    if (!session().isVisible() || !model() || !panel()) return false;
    const platform::Point pointer = ringPointer().freshCursorNS();
    const platform::Rect frame = panel()->frame();
    // The margin makes the swipe area slightly larger than the hub: a hub size of 80 gives a
    // radius of 40 + 4 = 44.
    const double hubR = ConfigManager::shared().config().appearance.hubSize / 2 + kLayerHubMargin;
    const bool onHub = std::hypot(pointer.x - frame.midX(), pointer.y - frame.midY()) <= hubR;
    if (!onHub || !mayChangeLayer(LayerCause::hubSwipe)) {
        // Leaving the hub or losing permission throws away what has gathered, so half a swipe
        // cannot be completed later by an unrelated scroll.
        layerChange_.layerSwipe = TwoFingerStep::State{};
        return false;
    }
    const int step = TwoFingerStep::step(layerChange_.layerSwipe, deltaY, isMomentum,
                                         platform::Clock::shared().uptime(),
                                         TwoFingerStep::threshold, TwoFingerStep::cooldown);
    // The scroll is taken while it gathers.
    if (step == 0) return true;
    const std::string direction = step < 0 ? "up" : "down";
    const int current = session().currentLayer();
    const int count = static_cast<int>(session().effectiveLayers().size());
    // At either end there is no target. The user then gets the refusal cue, and the scroll still
    // counts as taken.
    if (auto target = LayerJump::hubSwipeTarget(current, count, step)) {
        DebugLog::write([&] {
            return "[LAYER] hub swipe " + direction + " → layer " + std::to_string(*target + 1);
        });
        goToLayer(*target, LayerCause::hubSwipe);
    } else {
        refuseLayerKey("hub swipe " + direction + " — no layer past " +
                           std::to_string(current + 1) + " (" + std::to_string(count) + " layers)",
                       std::nullopt);
    }
    return true;
}

void RingFolders::compassLaneJump(std::uint16_t key, double dirDeg, const std::string& source) {
    // The angles are compared exactly: -90 gives slot 0, 0 gives 1, 90 gives 2, and any other
    // value, such as 180, gives 3.
    const int slot = dirDeg == -90 ? 0 : dirDeg == 0 ? 1 : dirDeg == 90 ? 2 : 3;
    const std::vector<std::string> order = ConfigManager::shared().config().compassOrder;
    // If the configured order has no lane for this slot, nothing happens and the key is not marked
    // as held.
    if (slot >= static_cast<int>(order.size())) return;
    const std::string& laneName = order[static_cast<std::size_t>(slot)];
    // The tap treats this key's events as the held navigation key, not as a shortcut.
    session().setNavHoldKey(key);
    // The key is stored twice, in the session and in this static field for the tap. Both are set
    // before the trigger below, so the key is already known as held when the lane opens.
    HotkeyManager::navHoldKeyForTaps = key;
    DebugLog::write([&] {
        return "[" + source + "] key " + std::to_string(key) + " HOLD → lane '" + laneName + "' (" +
               std::to_string(static_cast<long>(dirDeg)) + "°)";
    });
    // A lane name that is not recognised opens the main lane instead of being ignored.
    session().triggerDown(TriggerStep::lane(laneName).value_or(TriggerStep::Lane::main));
}

}  // namespace kestramond
