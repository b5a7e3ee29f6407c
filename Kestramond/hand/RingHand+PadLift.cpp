// Trackpad lifts and the compass's lean: the lift pending while the hand travels and what the
// lift does, the hub's tilt toward a target, finishing a compass swap over a short ramp, a
// refused seat bouncing back, and the compass hub following the lean from frame to frame.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/hand/CompassLeanState.h"
#include "Kestramond/hand/PickerLaneName.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/RingClock.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/session/RingPorts.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/strips/FolderStripController.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingMetrics.h"
#include "KestramondCore/layout/HubLean.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

// A lift acts on what was recorded while the hand travelled: an armed tether first, then a compass
// seat or a folder to drill. A compass seat that is not yet fully leaned gets a ramp stored in
// compassLean_, and a refused seat gets a hold and a fall stored beside it. The step methods
// advance those ramps by sending lean events to advanceCompass, and the hub follower reads the
// resulting transition and eases after it. Start times and step times must therefore share one
// clock.
constexpr double kPadLiftFinishSpan = 0.15;
// From this lean on, the rest of the way is too short to animate and the seat is committed
// directly.
constexpr double kPadLiftCommitAtOnce = 0.97;
// A refused seat stays fully leaned for this long and then falls back over the next span, 0.38 s
// in total.
constexpr double kPadLiftRefusalHold = 0.12;
constexpr double kPadLiftRefusalFall = 0.26;
// Limits the time one follow step may cover. After a long stall a step closes at most 1 -
// e^(-0.5), about 39% of the gap, so the hub does not jump.
constexpr double kPadLiftFollowCap = 0.05;
// Time constant of the follow: about 63% of the remaining gap closes in each such span.
constexpr double kPadLiftFollowTau = 0.1;
constexpr double kPadLiftFollowSnap = 0.001;
// A ramp's end is reached within this much, so a frame landing on it in floating point ends it.
constexpr double kPadLiftEndSlack = 1e-9;

std::string padLiftSeatText(const RingHand::CompassSeat& seat) {
    switch (seat.kind) {
        case RingHand::CompassSeat::Kind::lane:
            return std::string("lane(") + pickerLaneName(seat.lane) + ")";
        case RingHand::CompassSeat::Kind::arrangeCompass:
            return "arrangeCompass";
        case RingHand::CompassSeat::Kind::settingsPanel:
            return "settingsPanel";
    }
    return "?";
}

double padLiftNow() {
    return platform::Clock::shared().mediaTime();
}

}  // namespace

// ---- The pending lift and the lift ----

void RingHand::setLiftPending(std::optional<LiftPending> next) {
    // Setting the same value again neither writes nor logs, so callers may repeat it freely while
    // the hand moves.
    if (next == compassLean_.liftPending) return;
    compassLean_.liftPending = std::move(next);
    // The log reads the stored value because next has been moved from by now.
    const auto& now = compassLean_.liftPending;
    if (!now)
        DebugLog::write("[LIFT] pending → nil");
    else if (now->kind == LiftPending::Kind::compass)
        DebugLog::write("[LIFT] pending → compass " + padLiftSeatText(now->seat));
    else
        DebugLog::write("[LIFT] pending → drill '" + now->pill.label + "'");
}

// The hand is released before any test, so that happens even when the lift commits nothing or the
// ring is hidden.
void RingHand::padLifted() {
    ringPointer().releaseHand("finger lifted");
    if (!liftCommits() || !session().isVisible()) return;
    if (stickyFlickSelection_) {
        DebugLog::write("[LIFT] fingers up → commit armed tether " +
                        std::to_string(*stickyFlickSelection_));
        // The armed tether wins over a pending lift, which is dropped here so that it cannot act
        // on a later lift.
        setLiftPending(std::nullopt);
        commitArmedTether(*stickyFlickSelection_);
        return;
    }
    if (!compassLean_.liftPending) return;
    // Cleared before acting, so a lift never acts on the same value twice.
    const LiftPending pending = *compassLean_.liftPending;
    setLiftPending(std::nullopt);
    if (pending.kind == LiftPending::Kind::compass) {
        DebugLog::write("[LIFT] fingers up → Compass " + padLiftSeatText(pending.seat));
        finishLeanThenSwitch(pending.seat, pending.index);
        return;
    }
    // On the compass lane a pending drill may name a pill that is itself a compass seat. The pill
    // is looked up by id among the slices resolved now, because its present position decides the
    // seat. The first match ends the search, and if it has no seat the ordinary drill below runs.
    if (session().lane() == TriggerStep::Lane::compass) {
        const std::vector<SliceConfig> shown = ringComposition().resolvedSlices(true);
        for (int i = 0; i < static_cast<int>(shown.size()); ++i) {
            if (shown[static_cast<std::size_t>(i)].id != pending.pill.id) continue;
            if (const std::optional<CompassSeat> seat = ringFiring().compassSeat(i)) {
                DebugLog::write("[LIFT] fingers up → Compass " + padLiftSeatText(*seat) +
                                " via seat (finish the lean first)");
                finishLeanThenSwitch(*seat, i);
                return;
            }
            break;
        }
    }
    DebugLog::write("[LIFT] fingers up → drill '" + pending.pill.label + "'");
    drillFolder(pending.pill, "lift");
}

void RingHand::stripPointerMoved(platform::Point screenPoint) {
    FolderStripController::shared().pointerMoved(screenPoint);
}

// ---- The hub's lean ----

void RingHand::applyHubLean(KestramondModel& m, const HubLean::Target& target, bool handHasLeft,
                            const std::string& from) {
    HubLean::Conditions conditions;
    conditions.enabled = ConfigManager::shared().config().hubTilt;
    conditions.appIsMovingCursor = ringPointer().isRecenterGliding();
    conditions.handHasLeft = handHasLeft;
    // The compass counts as the menu of menus only at its top level; with a submenu open this is
    // false.
    conditions.isMenuOfMenus =
        session().lane() == TriggerStep::Lane::compass && ringFolders().submenuPath().empty();
    conditions.isArranging = m.editArrangeMode.peek();
    conditions.handAwaitsHome = awaitingHubReentry_;
    const HubLean::Frame frame = HubLean::frame(target, conditions);
    const platform::Size old = m.hubLean.tilt();
    if (frame.x == old.width && frame.y == old.height) return;
    // The trace needs a development build, an enabled probe channel, and a lean either before or
    // after the change, so the step back to rest is still logged.
    if (AppPaths::isDevBuild() && (frame.isLeaning() || old.width != 0 || old.height != 0) &&
        DebugLog::probeChannels().contains("HUBLEAN2")) {
        char line[160];
        std::snprintf(line, sizeof line,
                      "[HUBLEAN2] %s → (%.2f,%.2f) stretch=%.2f  gliding=%s left=%s", from.c_str(),
                      frame.x, frame.y, frame.stretch,
                      ringPointer().isRecenterGliding() ? "YES" : "no", handHasLeft ? "YES" : "no");
        DebugLog::write(line);
    }
    m.hubLean.setTilt({frame.x, frame.y});
}

// ---- Compass swaps ----

void RingHand::finishLeanThenSwitch(const CompassSeat& seat, int index) {
    // Asked before anything is stored, so a refused switch leaves no ramp behind.
    if (!ringFiring().compassMaySwitch()) {
        DebugLog::write("[COMPASS] finish → " + padLiftSeatText(seat) +
                        " refused (compassMaySwitch)");
        return;
    }
    if (!model()) return;
    const CompassTransition transition = model()->compassTransition.peek();
    // The lean reached so far counts only if the transition belongs to this seat. With seat 2
    // leaning at 0.6, a finish on seat 2 starts from 0.6, while one on seat 3 starts from 0.
    const bool atIndex = (transition.kind == CompassTransition::Kind::leaning ||
                          transition.kind == CompassTransition::Kind::committed) &&
                         transition.index == index;
    const double e = atIndex ? transition.t : 0;
    if (e >= kPadLiftCommitAtOnce) {
        ringFiring().commitCompassSeat(seat, index, e);
        return;
    }
    char line[160];
    std::snprintf(line, sizeof line,
                  "[COMPASS] finish → %s: lean %.2f → 1 over %.0fms, then commit",
                  padLiftSeatText(seat).c_str(), e, kPadLiftFinishSpan * 1000);
    DebugLog::write(line);
    compassLean_.compassFinish =
        CompassLeanState<CompassSeat>::Finish{seat, index, e, padLiftNow()};
    // The stored ramp moves only when stepCompassFinish is called, so the frame clock has to be
    // running.
    if (!ringClock().frameLink()) ringClock().startFrameClock();
}

void RingHand::stepCompassFinish(double now) {
    if (!compassLean_.compassFinish) return;
    // Hiding the ring, leaving the compass lane or losing the model abandons the ramp without a
    // commit.
    if (!session().isVisible() || session().lane() != TriggerStep::Lane::compass || !model()) {
        compassLean_.compassFinish.reset();
        return;
    }
    // Taken as a copy, because the stored finish is reset below while its seat and index are still
    // needed for the commit.
    const auto finish = *compassLean_.compassFinish;
    double u = std::min((now - finish.startedAt) / kPadLiftFinishSpan, 1.0);
    if (u > 1 - kPadLiftEndSlack) u = 1;
    // A cubic ease-out over what is left of the lean. From a start of 0.6, half the time gives
    // 0.875 eased and a lean of 0.6 + 0.4 × 0.875 = 0.95. A frame time before the start counts as
    // zero, so the lean never drops below where it began.
    const double eased = 1 - std::pow(1 - std::max(u, 0.0), 3);
    advanceCompass(
        CompassSwapEvent::lean(finish.index, finish.startT + (1 - finish.startT) * eased));
    if (u < 1) return;
    // The finish, any refusal, the hub's lean and the aim filter are all cleared before the
    // commit, so nothing from this swap carries into the next lane.
    compassLean_.compassFinish.reset();
    compassLean_.compassRefusal.reset();
    compassLean_.compassRefusedIndex.reset();
    compassLean_.compassRefusedHandWasInsideHub = false;
    if (model()->compassHubLean.peek() != platform::Size{})
        model()->compassHubLean = platform::Size{};
    compassHubFollowLastAt_ = 0;
    compassAimFilter_.reset();
    // Permission is asked again because it may have changed during the ramp; if so, the ramp ends
    // without a commit.
    if (ringFiring().compassMaySwitch())
        ringFiring().commitCompassSeat(finish.seat, finish.index, 1);
}

// Shows the seat fully leaned at once and leaves its return to stepCompassRefusal. Meanwhile the
// hover is cleared and the hand is gated until it re-enters the hub.
void RingHand::refuseFadedPortal(GrammarEngine::PickerLane refused, int index) {
    compassLean_.compassRefusedIndex = index;
    compassLean_.compassRefusedHandWasInsideHub = false;
    const std::string noun = refused == GrammarEngine::PickerLane::window ? "window" : "app";
    const std::string laneName = pickerLaneName(refused);
    DebugLog::write("[COMPASS] arrival → " + laneName + " refused — faded (no " + noun +
                    " under the cursor); swap-and-return");
    // The false marks the refusal as not yet cued; its message and log line wait here until the
    // hold is over.
    compassLean_.compassRefusal = CompassLeanState<CompassSeat>::Refusal{
        index, padLiftNow(), false, "No " + noun + " under the cursor",
        "[COMPASS] " + laneName + " refused — the portal returns"};
    advanceCompass(CompassSwapEvent::lean(index, 1));
    if (!ringClock().frameLink()) ringClock().startFrameClock();
    awaitingHubReentry_ = true;
    setHovered(ArrangeSurface::root, std::nullopt, false);
    if (panel())
        editModePort().glideHandHome({panel()->frame().midX(), panel()->frame().midY()}, "refusal");
    DebugLog::write(
        "[COMPASS] refusal landed with the hand at the arc — gated until hub re-entry; the hand "
        "glides home");
}

void RingHand::stepCompassRefusal(double now) {
    if (!compassLean_.compassRefusal) return;
    if (!session().isVisible() || session().lane() != TriggerStep::Lane::compass) {
        compassLean_.compassRefusal.reset();
        return;
    }
    // A reference, so that setting cued lasts into the next frame. It must not be used after the
    // reset below.
    auto& refusal = *compassLean_.compassRefusal;
    const double a = now - refusal.startedAt;
    if (a < kPadLiftRefusalHold) {
        advanceCompass(CompassSwapEvent::lean(refusal.index, 1));
        return;
    }
    // Runs on the first frame past the hold, and the flag keeps later frames of the fall from
    // repeating the cue.
    if (!refusal.cued) {
        refusal.cued = true;
        ringFiring().refuseCommit(refusal.message, refusal.log, false);
    }
    double u = std::min((a - kPadLiftRefusalHold) / kPadLiftRefusalFall, 1.0);
    if (u > 1 - kPadLiftEndSlack) u = 1;
    // The fall is steep at first and then slows. At 0.25 s after the refusal u is 0.13 / 0.26 =
    // 0.5, so the lean is already down to 0.125.
    if (u < 1) {
        advanceCompass(CompassSwapEvent::lean(refusal.index, std::pow(1 - u, 3)));
        return;
    }
    compassLean_.compassRefusal.reset();
    // A lean toward no seat, sent once the refusal is gone, ends the fall at rest.
    advanceCompass(CompassSwapEvent::lean(std::nullopt, 0));
}

void RingHand::stepCompassHubFollow(double now) {
    if (!model()) return;
    const double dt = compassHubFollowLastAt_ > 0
                          ? std::min(now - compassHubFollowLastAt_, kPadLiftFollowCap)
                          : 0;
    // Stored before the early return below, so time spent at rest is not counted into the next
    // movement. A stored 0 means no earlier step: that call gets a dt of 0 and only records the
    // time.
    compassHubFollowLastAt_ = now;
    platform::Size target{};
    const CompassTransition transition = model()->compassTransition.peek();
    const int count = static_cast<int>(model()->slices.peek().size());
    if (session().lane() == TriggerStep::Lane::compass &&
        (transition.kind == CompassTransition::Kind::leaning ||
         transition.kind == CompassTransition::Kind::committed) &&
        transition.index >= 0 && transition.index < count) {
        const double t = std::clamp(transition.t, 0.0, 1.0);
        const double theta =
            GrammarEngine::pillAngleDeg(transition.index, std::max(count, 1),
                                        model()->pairLayout.peek(), RingMetrics::fixedSlotTable) *
            std::numbers::pi / 180;
        // The target points at the seat with the lean as its length, so half a lean toward 90°
        // gives about (0, 0.5). Without a leaning or committed seat it stays zero, and the hub
        // eases back to the centre.
        target = {t * std::cos(theta), t * std::sin(theta)};
    }
    const platform::Size current = model()->compassHubLean.peek();
    if (current == target || !(dt > 0)) return;
    // The share closed depends on elapsed time, not on the number of frames: one 16 ms step closes
    // about 15% of the gap, the same as two steps of 8 ms.
    const double k = 1 - std::exp(-dt / kPadLiftFollowTau);
    auto follow = [&](double from, double to) {
        const double next = from + (to - from) * k;
        // Exponential easing never quite arrives, so a value this close takes the target exactly.
        // The equality test above can then stop further writes.
        return std::fabs(to - next) < kPadLiftFollowSnap ? to : next;
    };
    const platform::Size next{follow(current.width, target.width),
                              follow(current.height, target.height)};
    if (next != current) model()->compassHubLean = next;
}

}  // namespace kestramond
