// Trackpad lifts and the compass's lean: the lift pending while the hand travels and what the
// lift does, the hub's tilt toward a target, finishing a compass swap over a short ramp, a
// refused seat bouncing back, and the compass hub following the lean from frame to frame.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/menu/PickerLaneName.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/strips/FolderStripController.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/runtime/Clock.h"

namespace kestramond {

namespace {

// Decides what lifting the fingers off the pad does, and moves the compass lean over time. A lift
// spends the armed tether first, then the pending lift, and ends in a drill or in a lean that
// finishes before its seat is committed. Finish and refusal are ramps kept in compassLean: each
// step method takes the current time, works out how far its ramp has come and passes that on
// through advanceCompass. The hub follow reads the model's compass transition and eases the hub
// after it. Ramps are stamped with the media clock, so the time given to the steps must come from
// that clock too.
constexpr double kPadLiftFinishSpan = 0.15;
// A lean this far along is committed without a ramp, as the remaining 0.03 would hardly show.
constexpr double kPadLiftCommitAtOnce = 0.97;
// The hold and the fall run one after the other, so a refusal lasts 0.12 + 0.26 = 0.38 s.
constexpr double kPadLiftRefusalHold = 0.12;
constexpr double kPadLiftRefusalFall = 0.26;
// With the time constant below, a capped step covers 1 - exp(-0.5), about 39% of the remaining
// way, so a stalled frame cannot make the hub jump.
constexpr double kPadLiftFollowCap = 0.05;
constexpr double kPadLiftFollowTau = 0.1;
constexpr double kPadLiftFollowSnap = 0.001;
// A ramp's end is reached within this much, so a frame landing on it in floating point ends it.
constexpr double kPadLiftEndSlack = 1e-9;

std::string padLiftSeatText(const RadialMenuController::CompassSeat& seat) {
    switch (seat.kind) {
        case RadialMenuController::CompassSeat::Kind::lane:
            return std::string("lane(") + pickerLaneName(seat.lane) + ")";
        case RadialMenuController::CompassSeat::Kind::arrangeCompass:
            return "arrangeCompass";
        case RadialMenuController::CompassSeat::Kind::settingsPanel:
            return "settingsPanel";
    }
    // Reached only by a value outside the three kinds; the log then still gets some text.
    return "?";
}

double padLiftNow() {
    return platform::Clock::shared().mediaTime();
}

}  // namespace

// ---- The pending lift and the lift ----

void RadialMenuController::setLiftPending(std::optional<LiftPending> next) {
    // Setting the same value again returns here, so the log shows changes only.
    if (next == compassLean.liftPending) return;
    compassLean.liftPending = std::move(next);
    // Read back from the member, because next has been moved from.
    const auto& now = compassLean.liftPending;
    if (!now)
        DebugLog::write("[LIFT] pending → nil");
    else if (now->kind == LiftPending::Kind::compass)
        DebugLog::write("[LIFT] pending → compass " + padLiftSeatText(now->seat));
    else
        DebugLog::write("[LIFT] pending → drill '" + now->pill.label + "'");
}

void RadialMenuController::padLifted() {
    // Comes before the checks, so the hand is released even when this lift commits nothing.
    releaseHand("finger lifted");
    if (!liftCommits() || !visible_) return;
    if (stickyFlickSelection) {
        DebugLog::write("[LIFT] fingers up → commit armed tether " +
                        std::to_string(*stickyFlickSelection));
        // The tether wins over a pending lift, which is dropped here so that a later lift cannot
        // pick it up.
        setLiftPending(std::nullopt);
        commitArmedTether(*stickyFlickSelection);
        return;
    }
    if (!compassLean.liftPending) return;
    // Cleared before acting, so a lift never acts on the same value twice.
    const LiftPending pending = *compassLean.liftPending;
    // The copy above is needed because this call empties the optional it was read from.
    setLiftPending(std::nullopt);
    if (pending.kind == LiftPending::Kind::compass) {
        DebugLog::write("[LIFT] fingers up → Compass " + padLiftSeatText(pending.seat));
        finishLeanThenSwitch(pending.seat, pending.index);
        return;
    }
    // On the compass a pending drill may name a pill that has a seat. It is found by id among the
    // slices resolved now, and then takes the same path as a compass lift, with the position found
    // as its index.
    if (lane == TriggerStep::Lane::compass) {
        const std::vector<SliceConfig> shown = resolvedSlices(true);
        for (int i = 0; i < static_cast<int>(shown.size()); ++i) {
            if (shown[static_cast<std::size_t>(i)].id != pending.pill.id) continue;
            if (const std::optional<CompassSeat> seat = compassSeat(i)) {
                DebugLog::write("[LIFT] fingers up → Compass " + padLiftSeatText(*seat) +
                                " via seat (finish the lean first)");
                finishLeanThenSwitch(*seat, i);
                return;
            }
            // The id matched but the pill has no seat, so the search ends and the ordinary drill
            // below runs.
            break;
        }
    }
    DebugLog::write("[LIFT] fingers up → drill '" + pending.pill.label + "'");
    drillFolder(pending.pill, "lift");
}

void RadialMenuController::stripPointerMoved(platform::Point screenPoint) {
    FolderStripController::shared().pointerMoved(screenPoint);
}

// ---- The hub's lean ----

void RadialMenuController::applyHubLean(KestramondModel& m, const HubLean::Target& target,
                                        bool handHasLeft, const std::string& from) {
    HubLean::Conditions conditions;
    conditions.enabled = ConfigManager::shared().config().hubTilt;
    conditions.appIsMovingCursor = isRecenterGliding;
    conditions.handHasLeft = handHasLeft;
    // True at the compass's top level only; inside one of its submenus the path is not empty.
    conditions.isMenuOfMenus = lane == TriggerStep::Lane::compass && submenuPath.empty();
    conditions.isArranging = m.editArrangeMode.peek();
    conditions.handAwaitsHome = awaitingHubReentry;
    const HubLean::Frame frame = HubLean::frame(target, conditions);
    const platform::Size old = m.hubLean.tilt();
    // An unchanged tilt is neither logged nor written to the model.
    if (frame.x == old.width && frame.y == old.height) return;
    if (AppPaths::isDevBuild() && (frame.isLeaning() || old.width != 0 || old.height != 0) &&
        DebugLog::probeChannels().contains("HUBLEAN2")) {
        char line[160];
        // The size bound cuts a long caller name short instead of writing past the buffer.
        std::snprintf(line, sizeof line,
                      "[HUBLEAN2] %s → (%.2f,%.2f) stretch=%.2f  gliding=%s left=%s", from.c_str(),
                      frame.x, frame.y, frame.stretch, isRecenterGliding ? "YES" : "no",
                      handHasLeft ? "YES" : "no");
        DebugLog::write(line);
    }
    m.hubLean.setTilt({frame.x, frame.y});
}

// ---- Compass swaps ----

void RadialMenuController::finishLeanThenSwitch(const CompassSeat& seat, int index) {
    if (!compassMaySwitch()) {
        DebugLog::write("[COMPASS] finish → " + padLiftSeatText(seat) +
                        " refused (compassMaySwitch)");
        return;
    }
    if (!model) return;
    const CompassTransition transition = model->compassTransition.peek();
    // Progress counts only if the lean already points at this index. A lean toward another pill
    // starts this one from 0.
    const bool atIndex = (transition.kind == CompassTransition::Kind::leaning ||
                          transition.kind == CompassTransition::Kind::committed) &&
                         transition.index == index;
    const double e = atIndex ? transition.t : 0;
    if (e >= kPadLiftCommitAtOnce) {
        commitCompassSeat(seat, index, e);
        return;
    }
    char line[160];
    std::snprintf(line, sizeof line, "[COMPASS] finish → %s: lean %.2f → 1 over %.0fms, then commit",
                  padLiftSeatText(seat).c_str(), e, kPadLiftFinishSpan * 1000);
    DebugLog::write(line);
    // Replaces a finish still under way, so the latest choice wins. Keeping the starting lean lets
    // the ramp go on from where the hub's swap stands.
    compassLean.compassFinish = CompassLeanState<CompassSeat>::Finish{seat, index, e, padLiftNow()};
    if (!frameLink) startFrameClock();
}

void RadialMenuController::stepCompassFinish(double now) {
    if (!compassLean.compassFinish) return;
    if (!visible_ || lane != TriggerStep::Lane::compass || !model) {
        compassLean.compassFinish.reset();
        return;
    }
    // A copy, since the seat and index are still needed after the reset below.
    const auto finish = *compassLean.compassFinish;
    double u = std::min((now - finish.startedAt) / kPadLiftFinishSpan, 1.0);
    if (u > 1 - kPadLiftEndSlack) u = 1;
    // Ease-out cubic, with a start time later than now counted as no progress. From a lean of 0.4,
    // halfway through the span gives 1 - 0.5³ = 0.875, so the lean is 0.4 + 0.6 × 0.875 = 0.925.
    const double eased = 1 - std::pow(1 - std::max(u, 0.0), 3);
    advanceCompass(CompassSwapEvent::lean(finish.index, finish.startT + (1 - finish.startT) * eased));
    if (u < 1) return;
    // All ramp state goes before the commit: a refusal left behind would have stepCompassRefusal
    // pull the lean back.
    compassLean.compassFinish.reset();
    compassLean.compassRefusal.reset();
    compassLean.compassRefusedIndex.reset();
    compassLean.compassRefusedHandWasInsideHub = false;
    if (model->compassHubLean.peek() != platform::Size{}) model->compassHubLean = platform::Size{};
    // Zero makes the next follow step count no elapsed time, so it only records its time.
    compassHubFollowLastAt = 0;
    compassAimFilter.reset();
    // Asked a second time because the answer may have changed while the ramp ran.
    if (compassMaySwitch()) commitCompassSeat(finish.seat, finish.index, 1);
}

// Shows a refused seat as a swap that comes back: the lean goes to 1 at once, and
// stepCompassRefusal holds it, gives the cue and lets it fall. No seat is committed on this path.
void RadialMenuController::refuseFadedPortal(GrammarEngine::PickerLane refused, int index) {
    compassLean.compassRefusedIndex = index;
    compassLean.compassRefusedHandWasInsideHub = false;
    const std::string noun = refused == GrammarEngine::PickerLane::window ? "window" : "app";
    const std::string laneName = pickerLaneName(refused);
    DebugLog::write("[COMPASS] arrival → " + laneName + " refused — faded (no " + noun +
                    " under the cursor); swap-and-return");
    // The message and log text are stored now but used only after the hold.
    compassLean.compassRefusal = CompassLeanState<CompassSeat>::Refusal{
        index, padLiftNow(), false, "No " + noun + " under the cursor",
        "[COMPASS] " + laneName + " refused — the portal returns"};
    advanceCompass(CompassSwapEvent::lean(index, 1));
    if (!frameLink) startFrameClock();
    awaitingHubReentry = true;
    setHovered(ArrangeSurface::root, std::nullopt, false);
    if (panel) glideHandHome({panel->frame().midX(), panel->frame().midY()}, "refusal");
    DebugLog::write(
        "[COMPASS] refusal landed with the hand at the arc — gated until hub re-entry; the hand "
        "glides home");
}

void RadialMenuController::stepCompassRefusal(double now) {
    if (!compassLean.compassRefusal) return;
    if (!visible_ || lane != TriggerStep::Lane::compass) {
        compassLean.compassRefusal.reset();
        return;
    }
    auto& refusal = *compassLean.compassRefusal;
    const double a = now - refusal.startedAt;
    if (a < kPadLiftRefusalHold) {
        // Sent again on each step of the hold, which keeps the lean full.
        advanceCompass(CompassSwapEvent::lean(refusal.index, 1));
        return;
    }
    // The flag limits the cue to one, though the steps of the fall pass here as well.
    if (!refusal.cued) {
        refusal.cued = true;
        refuseCommit(refusal.message, refusal.log, false);
    }
    double u = std::min((a - kPadLiftRefusalHold) / kPadLiftRefusalFall, 1.0);
    if (u > 1 - kPadLiftEndSlack) u = 1;
    if (u < 1) {
        // The fall is quick at first, then slow. At 0.25 s, u is (0.25 - 0.12) / 0.26 = 0.5 and
        // the lean is 0.125.
        advanceCompass(CompassSwapEvent::lean(refusal.index, std::pow(1 - u, 3)));
        return;
    }
    compassLean.compassRefusal.reset();
    // Ends the lean with no index, so no pill remains the target.
    advanceCompass(CompassSwapEvent::lean(std::nullopt, 0));
}

void RadialMenuController::stepCompassHubFollow(double now) {
    if (!model) return;
    // The first step after a reset has no earlier time to measure from and gets 0.
    const double dt =
        compassHubFollowLastAt > 0 ? std::min(now - compassHubFollowLastAt, kPadLiftFollowCap) : 0;
    compassHubFollowLastAt = now;
    // Stays zero unless a valid lean is found below, so the hub eases back to the centre when the
    // lean ends or the lane changes.
    platform::Size target{};
    const CompassTransition transition = model->compassTransition.peek();
    const int count = static_cast<int>(model->slices.peek().size());
    if (lane == TriggerStep::Lane::compass &&
        (transition.kind == CompassTransition::Kind::leaning ||
         transition.kind == CompassTransition::Kind::committed) &&
        transition.index >= 0 && transition.index < count) {
        const double t = std::clamp(transition.t, 0.0, 1.0);
        const double theta = GrammarEngine::pillAngleDeg(transition.index, std::max(count, 1),
                                                         model->pairLayout.peek(),
                                                         fixedSlotTable) *
                             std::numbers::pi / 180;
        // A vector of length t toward the pill: t = 0.5 at 90° gives about (0, 0.5).
        target = {t * std::cos(theta), t * std::sin(theta)};
    }
    const platform::Size current = model->compassHubLean.peek();
    if (current == target || !(dt > 0)) return;
    // The exponential makes the motion independent of frame rate: two steps of 10 ms cover the
    // same share as one of 20 ms.
    const double k = 1 - std::exp(-dt / kPadLiftFollowTau);
    auto follow = [&](double from, double to) {
        const double next = from + (to - from) * k;
        // The easing alone would only creep closer; the snap lands on the target, so the equality
        // test above can stop further writes.
        return std::fabs(to - next) < kPadLiftFollowSnap ? to : next;
    };
    const platform::Size next{follow(current.width, target.width),
                              follow(current.height, target.height)};
    if (next != current) model->compassHubLean = next;
}

}  // namespace kestramond
