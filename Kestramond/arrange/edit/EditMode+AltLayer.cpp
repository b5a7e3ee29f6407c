// The two motions of the alternatives on the open ring: the alternative layer, which turns the
// whole ring with one coin-flip spring (and is held on by an open folder's latch), and the
// alternative reveal, which springs the alternatives out of their mains once the mains have
// arrived and folds the revealed one home when the pen leaves. And whether the trigger engine
// counts edit mode as on.

#include <algorithm>
#include <cmath>

#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/session/OnboardingPractice.h"
#include "Kestramond/session/RingClock.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/view/AnimSpeed.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/Motion.h"
#include "KestramondCore/cues/HapticFeel.h"
#include "KestramondCore/cues/SoundCue.h"
#include "Platform/runtime/Clock.h"
#include "Platform/ui/Animation.h"

namespace kestramond {

namespace {

// setAltLayer writes the layer flag, and syncAltMorphTargets turns it into a 0 or 1 target for the
// ringFlip spring, which a frame-clock run steps until it rests. The reveal has no loop of its
// own: beginAltReveal arms it, and stepAltReveal works out altRevealT from the time since a stored
// start, where 0 means not started. Those fields sit in state_ and are also written by
// setEditPill; a fold under way is served before a spring-out. The latch takes hold only of a
// layer that is already on, and its release may turn that layer off.
constexpr double kAltHoverMute = 0.15;
constexpr double kAltFlipResponse = 0.34;
constexpr double kAltFlipDamping = 0.68;
constexpr const char* kAltFlipRun = "ringFlip";
constexpr double kAltArrived = 0.98;
constexpr double kAltFold = 0.22;
// By 0.9 s the spring has as good as settled: it decays at about 0.7 × 18.48 = 12.9 per second,
// and exp(-12.9 × 0.9) is near 0.00001, so the snap to exactly 1 is too small to see.
constexpr double kAltLanded = 0.9;
// The spring-out: the step response of a spring with a 0.34 s period and damping ratio 0.7.
constexpr double kAltOmega = 2 * 3.14159265358979323846 / 0.34;
// Must stay below 1, because stepAltReveal divides by sqrt(1 - zeta²). At 0.7 altRevealT
// overshoots to about 1.046 some 0.24 s in, so its readers have to cope with values above 1.
constexpr double kAltZeta = 0.7;

double altUptime() {
    return platform::Clock::shared().uptime();
}

}  // namespace

void EditMode::setAltLayer(bool on) {
    // 1, 2: turning on is refused, silently, while the ring is being edited.
    if (!session().isVisible() || !model()) return;
    // Only turning on is refused. Turning off must pass even with a pen set, because setEditPill
    // releases its latch before it clears editBadgePill.
    KestramondModel& m = *model();
    if (on && (m.editArrangeMode.peek() || state_.liveEditMode || m.editBadgePill.peek() ||
               m.editBadgeHub.peek()))
        return;
    // 3 to 5.
    if (m.altLayerActive.peek() == on) return;
    ringCues().hapticNavigation(true, HapticFeel::navigate, SoundCue::nav, on, "setAltLayer(_:)");
    ringCues().muteHoverClickUntil(altUptime() + kAltHoverMute);
    // 6, 7.
    platform::ui::withAnimation(Motion::spring(kAltFlipResponse, kAltFlipDamping),
                                [&m, on] { m.altLayerActive = on; });
    // 8.
    ringFolders().windowCardFollowsHover();
    if (on) OnboardingPractice::signal("practice-alt");
    ringComposition().refreshModelForCurrentSlices(false);
    syncAltMorphTargets();
}

void EditMode::syncAltMorphTargets() {
    // While the flip is frozen the target stays behind the flag. Nothing here retries, so a later
    // call has to bring it in line.
    if (!model() || ringFolders().flipFrozen()) return;
    KestramondModel& m = *model();
    const double target = m.altLayerActive.peek() ? 1 : 0;
    if (m.ringFlip.peek().target == target) return;
    FlipSpring flip = m.ringFlip.peek();
    flip.retarget(target);
    m.ringFlip = flip;
    startFlipClock();
}

void EditMode::startFlipClock() {
    // One run is enough: it reads ringFlip anew on each frame and so picks up a target changed in
    // mid-turn. A second run would step the same spring twice per frame.
    for (const auto& run : ringClock().frameRuns())
        if (run->key == kAltFlipRun) return;
    std::weak_ptr<bool> alive = weakSelf();
    ringClock().runOnFrameClock(kAltFlipRun, false, [this, alive](double dt) {
        if (alive.expired() || !model()) return false;
        KestramondModel& m = *model();
        FlipSpring flip = m.ringFlip.peek();
        // With a factor of 0.5, a 16 ms frame moves the spring on by 8 ms.
        flip.step(dt * AnimSpeed::factor());
        m.ringFlip = flip;
        state_.flipPeak = std::max(state_.flipPeak, flip.t);
        // Both distance and speed must be small. A spring that swings through its target is at
        // distance 0 for a moment but still moving, and stopping there would cut the overshoot
        // off.
        if (std::abs(flip.t - flip.target) >= 0.001 || std::abs(flip.v) >= 0.02) return true;
        DebugLog::write(
            logText("[FLIP-RUN] settled at %.1f, peak t=%.3f", flip.target, state_.flipPeak));
        state_.flipPeak = 0;
        const std::vector<SliceConfig>& rows = m.slices.peek();
        // Rows may still carry alternatives when the ring comes to rest on its main side, so they
        // are rebuilt then. If none is substituted, the refresh and the mute are skipped.
        if (flip.target == 0 && std::any_of(rows.begin(), rows.end(), [](const SliceConfig& p) {
                return p.isAltSubstituted;
            })) {
            ringCues().muteHoverClickUntil(altUptime() + kAltHoverMute);
            ringComposition().refreshModelForCurrentSlices(false);
        }
        return false;
    });
}

void EditMode::latchAltLayerIfNeeded(const std::optional<platform::Uuid>& slotID) {
    // The first slot wins: a call while latched leaves altLatchedPillID alone. Since nothing is
    // returned, setEditPill reads altLayerLatched afterwards to learn whether the latch took hold.
    if (!model() || !model()->altLayerActive.peek() || state_.altLayerLatched || !slotID) return;
    state_.altLayerLatched = true;
    model()->altLatchedPillID = slotID;
    syncAltMorphTargets();
    DebugLog::write("[ALTLAYER] latched slot " + slotID->toString() + " — its folder is open");
}

void EditMode::releaseAltLayerLatch() {
    if (!state_.altLayerLatched) return;
    state_.altLayerLatched = false;
    if (model() && model()->altLatchedPillID.peek()) model()->altLatchedPillID = std::nullopt;
    syncAltMorphTargets();
    const HotkeyManager* engine = session().hotkeyManager();
    // Without an engine this is false, so the layer is turned off.
    const bool kept = engine && (engine->holdsAlternatesKey.load() || engine->altLocked());
    DebugLog::write(std::string("[ALTLAYER] latch released — ⌥ held or locked=") +
                    (kept ? "true" : "false"));
    if (!kept) setAltLayer(false);
}

void EditMode::beginAltReveal(const std::string& reason) {
    // The caller must have dropped any fold first, as setEditPill does, since stepAltReveal
    // returns from its fold branch before it looks at this flag.
    state_.altRevealPending = true;
    state_.altRevealStartedAt = 0;
    if (model()) model()->setAltRevealT(0);
    DebugLog::write("[ALT-REVEAL] armed (" + reason + ") — waits for the mains to arrive");
}

void EditMode::stepAltReveal(double now) {
    if (!model()) return;
    KestramondModel& m = *model();
    // 1. The fold home.
    if (state_.altRevealFoldFrom) {
        const double from = *state_.altRevealFoldFrom;
        // The first step stamps the start, so elapsed time is 0 there and the fold begins exactly
        // at the value it was handed.
        if (state_.altRevealFoldStartedAt == 0) state_.altRevealFoldStartedAt = now;
        const double e = now - state_.altRevealFoldStartedAt;
        if (e < kAltFold) {
            const double p = std::clamp(e / kAltFold, 0.0, 1.0);
            // Smoothstep, slow at both ends. From 0.8, halfway through at 0.11 s, p is 0.5, the
            // eased part is 0.25 × 2 = 0.5, and the value is 0.4.
            m.setAltRevealT(std::max(0.0, from * (1 - p * p * (3 - 2 * p))));
            return;
        }
        state_.altRevealFoldFrom.reset();
        state_.altRevealFoldStartedAt = 0;
        m.setAltRevealT(0);
        if (m.revealedPillID.peek()) m.revealedPillID = std::nullopt;
        DebugLog::write("[ALT-REVEAL] the ⌥ landed in its seat");
        return;
    }
    // 2.1. The spring-out waits for the mains.
    if (state_.altRevealPending) {
        const bool folderOpen = m.satelliteParent.peek().has_value();
        // A folder that is still closing holds the reveal back, and an open one must have its
        // petals out too: bodyT 1 with satOpenT 0.5 keeps waiting.
        const bool arrived = m.emergence.bodyT() >= kAltArrived &&
                             !ringFolders().satClose().run.has_value() &&
                             (!folderOpen || m.satOpenT.peek() >= kAltArrived);
        if (!arrived) return;
        state_.altRevealPending = false;
        // The same call runs on into the next block with zero time elapsed and writes 0, so
        // movement shows from the following step.
        state_.altRevealStartedAt = now;
        DebugLog::write("[ALT-REVEAL] mains arrived → ⌥ pills spring out");
    }
    // 2.2.
    if (state_.altRevealStartedAt > 0) {
        const double e = now - state_.altRevealStartedAt;
        if (e >= kAltLanded) {
            state_.altRevealStartedAt = 0;
            if (m.altRevealT() != 1) m.setAltRevealT(1);
        } else if (e > 0) {
            const double decay = kAltZeta * kAltOmega;
            const double root = std::sqrt(1 - kAltZeta * kAltZeta);
            const double omegaD = kAltOmega * root;
            m.setAltRevealT(1 - std::exp(-decay * e) * (std::cos(omegaD * e) +
                                                        kAltZeta / root * std::sin(omegaD * e)));
        } else {
            m.setAltRevealT(0);
        }
    }
}

void EditMode::cutAltRevealFold() {
    if (!state_.altRevealFoldFrom && (!model() || !model()->revealedPillID.peek())) return;
    state_.altRevealFoldFrom.reset();
    state_.altRevealFoldStartedAt = 0;
    if (model() && model()->revealedPillID.peek()) model()->revealedPillID = std::nullopt;
    DebugLog::write("[ALT-REVEAL] fold cut (arrange or close)");
}

// The engine holds its own copy of this flag, so call this after writing the pen, the hub or the
// arrange flag, as setEditPill and setEditHub do.
void EditMode::syncEditModeActive() {
    HotkeyManager* engine = session().hotkeyManager();
    if (!engine) return;
    if (!model()) {
        engine->editModeActive = false;
        return;
    }
    const KestramondModel& m = *model();
    engine->editModeActive =
        m.editBadgePill.peek().has_value() || m.editBadgeHub.peek() || m.editArrangeMode.peek();
}

}  // namespace kestramond
