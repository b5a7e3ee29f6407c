/*
 * Decides which pill the pointer leans toward, how strongly, and when that lean becomes a swap.
 * lean turns an aim vector into a pill index with two strengths, one for the drawn lean and one
 * for commits to test. step is the state machine that takes lean, commit, shown and dismissed
 * events and returns the next transition without changing the one passed in. AimFilter is the one
 * part here that keeps state between calls.
 */
#include "KestramondCore/layout/CompassSwap.h"

#include <algorithm>
#include <cmath>

#include "KestramondCore/layout/LayoutMath.h"

namespace kestramond {

using layoutmath::angleBetween;
using layoutmath::pi;

std::optional<int> CompassTransition::leanIndex() const {
    // The index and t count only in these two kinds; the others read as no lean.
    if (kind == Kind::leaning || kind == Kind::committed) return index;
    return std::nullopt;
}

double CompassTransition::leanT() const {
    return kind == Kind::leaning || kind == Kind::committed ? t : 0;
}

platform::Point CompassSwap::AimFilter::feed(double dx, double dy, double jitter) {
    // Small moves keep the anchor's direction but take the live length. With the anchor at (100,
    // 0) and a jitter of 5, an aim of (101, 3) comes back as about (101.04, 0).
    if (anchor && std::hypot(dx - anchor->x, dy - anchor->y) < jitter) {
        const double l = std::hypot(dx, dy);
        const double a = anchor->length();
        if (a > 0) return {anchor->x / a * l, anchor->y / a * l};
        return {dx, dy};
    }
    // The anchor moves only on a step of at least the jitter, so slow drift adds up against the
    // old anchor until it gets through.
    anchor = platform::Point(dx, dy);
    return {dx, dy};
}

double CompassSwap::leanDeadzone(double hubRadius) {
    return std::max(hubRadius * leanDeadzoneHubFraction, deadzone);
}

bool CompassSwap::refusalClears(double distance, double hubRadius, bool handWasInsideHub) {
    // A refusal ends when the hand returns to the deadzone, or when it was inside the hub and has
    // now left it. A hand that stays outside keeps it.
    return distance <= leanDeadzone(hubRadius) || (handWasInsideHub && distance > hubRadius);
}

double CompassSwap::hubFollow(double current, double target, double dt) {
    if (!(dt > 0)) return current;
    // The exponential makes the easing independent of frame rate: two short steps cover the same
    // ground as one long step. The snap below lets it end exactly on the target.
    const double next = current + (target - current) * (1 - std::exp(-dt / hubFollowTau));
    return std::fabs(target - next) < 0.001 ? target : next;
}

double CompassSwap::leanCurve(double progress) {
    const double u = layoutmath::clamp01(progress * leanGain);
    double r = std::pow(u, 1.7);
    if (u > 0.62) {
        // The extra term is 0 at 0.62, so the curve bends upward there without a jump, and 0.38 is
        // the rest of the range. At u = 0.81 the power gives about 0.70 and the blend lifts it to
        // about 0.967, just short of the snap to 1.
        r = r + (1 - r) * (1 - std::pow(1 - (u - 0.62) / 0.38, 3.2));
        if (r >= 0.97) r = 1;
    }
    return r;
}

namespace {

// How far the aim has travelled from the deadzone toward a pill at `reach`.
double progressToward(double length, double reach, double deadzone) {
    const double d = length - deadzone;
    const double s = reach - deadzone;
    if (d < 0) return 0;
    // A pill whose reach is within a point of the deadzone, or inside it, would give a tiny or
    // negative divisor, so the raw distance is used.
    return s <= 1 ? d : d / s;
}

CompassSwap::Lean amountOf(const CompassSwap::LeanCandidate& c, double theta, double length,
                           double deadzone) {
    const double commit = CompassSwap::leanCurve(progressToward(length, c.reach, deadzone));
    const double off = angleBetween(theta, c.angle);
    // Aiming off the pill's axis weakens the drawn lean by up to half: 22.5 degrees off leaves 75
    // percent. The commit value is returned undiminished.
    const double t = std::max(commit * (1 - 0.5 * std::min(off / (pi / 4), 1.0)), 0.0);
    return {c.index, t, commit};
}

}  // namespace

std::optional<CompassSwap::Lean> CompassSwap::lean(double dx, double dy,
                                                   const std::vector<LeanCandidate>& candidates,
                                                   double deadzone, std::optional<int> holding,
                                                   double stickiness,
                                                   std::optional<double> holdFrom,
                                                   double holdClearance) {
    const double length = std::hypot(dx, dy);
    if (length <= deadzone) return std::nullopt;
    const double theta = std::atan2(dy, dx);

    // The held pill is tried first and may stay at angles where a fresh pick would not choose it,
    // which stops flicker between neighbours. If it is no longer a candidate, the fresh pick
    // decides.
    if (holding) {
        auto held = std::find_if(candidates.begin(), candidates.end(),
                                 [&](const LeanCandidate& c) { return c.index == *holding; });
        if (held != candidates.end()) {
            const double off = angleBetween(theta, held->angle);
            const double from = holdFrom.value_or(deadzone);
            double q = 0;
            if (length >= from) {
                const double span = held->reach - from;
                // The hold strengthens from 0 at the starting distance to 1 at the pill's reach.
                q = std::min(span <= 1 ? length - from : (length - from) / span, 1.0);
            }
            bool others = false;
            double nearestToAim = pi, gap = pi;
            for (auto it = candidates.begin(); it != candidates.end(); ++it) {
                if (it == held) continue;
                others = true;
                nearestToAim = std::min(nearestToAim, angleBetween(theta, it->angle));
                gap = std::min(gap, angleBetween(held->angle, it->angle));
            }
            if (!others) nearestToAim = 0;
            // The hold must end short of the nearest neighbour's own angle. Pills 45 degrees apart
            // with a clearance of 5 degrees let go beyond 40.
            gap -= holdClearance;
            // How much farther off the held pill may be than the best rival, at least 20 degrees.
            // A stickiness of 30 degrees at q = 0.5 allows 30.
            const double allowance = std::max(2 * stickiness * q, pi / 9);
            const double sticky = stickiness * q;
            // The constant is 55 degrees, the same as 45 plus a sticky of 10, so the limit is
            // continuous and has a floor there.
            const double reachOff = sticky <= pi / 18 ? 0.9599310885968813 : sticky + pi / 4;
            bool stays = off <= reachOff && off <= gap;
            if (others) stays = stays && off - nearestToAim <= allowance;
            if (stays) return amountOf(*held, theta, length, deadzone);
        }
    }

    const LeanCandidate* best = nullptr;
    double bestOff = 0;
    for (const LeanCandidate& c : candidates) {
        const double off = angleBetween(theta, c.angle);
        // A fresh pick must lie within 45 degrees, the limit included; on a tie the earlier
        // candidate stays.
        if (off > pi / 4) continue;
        if (!best || off < bestOff) {
            best = &c;
            bestOff = off;
        }
    }
    if (!best) return std::nullopt;
    return amountOf(*best, theta, length, deadzone);
}

bool CompassSwap::commits(double commit) {
    return commit >= arrivalT;
}

CompassTransition CompassSwap::step(const CompassTransition& transition,
                                    const CompassSwapEvent& event) {
    using T = CompassTransition::Kind;
    using E = CompassSwapEvent::Kind;
    switch (event.kind) {
        case E::lean:
            // Once committed, further leans are ignored, so the chosen pill stays fixed until a
            // shown or dismissed event.
            if (transition.kind == T::committed) return transition;
            if (event.index && event.t > 0)
                return CompassTransition::leaning(*event.index, event.t);
            return CompassTransition::idle();
        case E::commit:
            // Committing keeps the index and t from the lean in progress; with no lean there is
            // nothing to commit and the state stays.
            if (transition.kind == T::leaning)
                return CompassTransition::committed(transition.index, transition.t, event.lane);
            return transition;
        case E::shown:
            // Arriving needs both a swap arrival and a committed state; any other shown event ends
            // in idle.
            if (event.swapArrival && transition.kind == T::committed)
                return CompassTransition::arriving();
            return CompassTransition::idle();
        case E::dismissed:
            return CompassTransition::idle();
    }
    return transition;
}

bool CompassSwap::swapEnabled(std::string_view style) {
    return style == "switch";
}

CompassSwap::Entrance CompassSwap::entrance(bool laneSwitch, bool swapArrival) {
    // A swap arrival outranks a lane switch when both are set.
    if (swapArrival) return Entrance::rigid;
    return laneSwitch ? Entrance::converge : Entrance::bloom;
}

bool CompassSwap::hubHittable(const CompassTransition& transition) {
    return transition.kind == CompassTransition::Kind::idle ||
           transition.kind == CompassTransition::Kind::arriving;
}

}  // namespace kestramond
