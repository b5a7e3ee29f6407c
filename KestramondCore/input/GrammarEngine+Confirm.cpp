// The inline confirm bubble, the emergence spring and sizes, and the veil's timing.
#include "KestramondCore/input/GrammarEngine.h"

#include <algorithm>
#include <cmath>

namespace kestramond {

namespace {

using Point = platform::Point;


// The smoothstep of t over the emergence ramp.
double rampEase(double t) {
    // Clamping holds the ease at 0 before the ramp and at 1 after it. A quarter of the way along,
    // u = 0.25 gives 0.0625 × 2.5, about 0.156.
    double u = std::clamp(t / GrammarEngine::EmergenceSize::ramp, 0.0, 1.0);
    return u * u * (3 - 2 * u);
}

double clearance(bool closing) {
    return closing ? GrammarEngine::EmergenceSize::closeGap : GrammarEngine::EmergenceSize::hubGap;
}

double innerEdge(double orbit, double pill) {
    return orbit - pill * 0.5;
}

// How long a closing spring takes to fall to `end`, slowed by `speed`, plus `tail`.
double closeSpan(double from, double hubRadius, double orbit, double pill, double speed,
                 double tail) {
    // The speed is a setting: a NaN or a speed below the floor must not stretch the close forever.
    if (!(speed >= 0.01)) speed = 0.01;
    // An end of 0 is for pills whose resting edge does not clear the hub by the closing gap: they
    // have no earlier vanishing point, so the spring must fall all the way.
    double end = 0;
    if (hubRadius + GrammarEngine::EmergenceSize::closeGap < innerEdge(orbit, pill)) {
        end = GrammarEngine::HubSwallow::vanishAt(hubRadius, orbit, pill);
        if (!(from > end)) return tail;
    } else if (!(from > 0)) {
        return tail;
    }
    // Speed scales only the spring's time, not the tail: a 0.6 s fall at speed 2 takes 0.3 s plus
    // `tail`. The two-second cap in `closeTime` and the speed floor bound the quotient at 200 s.
    return GrammarEngine::EmergenceSize::closeTime(from, end) / speed + tail;
}

}  // namespace

// ---- Inline confirm -----------------------------------------------------------------------------

Point GrammarEngine::InlineConfirm::spoke(Point from, Point to) {
    Point v = to - from;
    double length = v.length();
    // Coinciding centres have no direction, so the spoke defaults to pointing along positive x.
    if (!(length > 0.001)) return {1, 0};
    return v / length;
}

Point GrammarEngine::InlineConfirm::confirmCenter(Point pill, Point spoke, double pillSize,
                                                  double t) {
    return pill + spoke * (offset(pillSize) * t);
}

bool GrammarEngine::InlineConfirm::hitsPill(double dx, double dy, double pillSize) {
    return std::hypot(dx, dy) <= hitRadius(pillSize);
}

bool GrammarEngine::InlineConfirm::hitsConfirm(double dx, double dy, Point spoke, double pillSize) {
    // The target sits at the bubble's final place, which is `confirmCenter` at t = 1, whatever the
    // animation currently shows.
    Point bubble = spoke * offset(pillSize);
    return std::hypot(dx - bubble.x, dy - bubble.y) <= hitRadius(pillSize);
}

GrammarEngine::InlineConfirm::Verdict GrammarEngine::InlineConfirm::verdict(
    double dx, double dy, Point spoke, double pillSize, double spokeProjection, double spokeLength,
    std::optional<double> prevAlong, bool pastGrace) {
    // During the grace period the bubble can only be hovered, neither retracted nor committed.
    if (pastGrace) {
        // Retreat is tested before the commit. With a spoke of 120 and a pill of 40, a projection
        // under 80 retracts.
        if (spokeProjection < spokeLength - pillSize) return Verdict::retract();
        // The cross product with the unit spoke is the sideways distance from its line; a pill of
        // 40 allows less than 32 on either side.
        bool inCorridor = std::abs(dy * spoke.x - dx * spoke.y) < pillSize * 0.5 + 12;
        double line = yesLine(pillSize);
        // Committing takes a move over the line, from at or before it to beyond it. A hand first
        // seen beyond the line has no earlier position to cross from, so it only hovers.
        if (inCorridor && prevAlong && *prevAlong <= line && along(dx, dy, spoke) > line)
            return Verdict::commitConfirm();
    }
    return Verdict::hover(hitsConfirm(dx, dy, spoke, pillSize));
}

GrammarEngine::InlineConfirm::KeyVerdict GrammarEngine::InlineConfirm::key(
    Point direction, Point spoke, bool pointsAtAnotherPill) {
    double length = direction.length();
    if (!(length > 0.001)) return KeyVerdict::ignore;
    // The cosine of the angle between key and spoke. A key 45° off, about 0.707, confirms when no
    // other pill lies that way and counts as elsewhere when one does; straight back, −1, cancels.
    double q = dot(direction, spoke) / (length * std::max(spoke.length(), 0.0001));
    if (q <= -0.3826834323650897) return KeyVerdict::cancel;                          // cos 112.5°
    if (pointsAtAnotherPill && q < 0.9238795325112867) return KeyVerdict::elsewhere;  // cos 22.5°
    if (q >= 0.38268343236508984) return KeyVerdict::confirm;                         // cos 67.5°
    return KeyVerdict::elsewhere;
}

// ---- Emergence ----------------------------------------------------------------------------------

void GrammarEngine::EmergenceSpring::step(State& state, double target, double dt) {
    // Velocity is updated first and the position then uses the new velocity. Swapping the two
    // would change the motion and every time `closeTime` measures.
    state.velocity += dt * (-stiffness * (state.value - target) - damping * state.velocity);
    double next = state.value + dt * state.velocity;
    // Both limits must hold, so a spring passing quickly through its target is not stopped there.
    // Snapping lets the value land exactly on the target.
    if (std::abs(next - target) < 0.001 && std::abs(state.velocity) < 0.02) {
        state.velocity = 0;
        state.value = target;
    } else {
        state.value = next;
    }
    // Only the value is clamped; velocity carries on into the next step.
    state.value = std::clamp(state.value, 0.0, ceiling);
}

bool GrammarEngine::EmergenceSpring::isStill(const State& state, double target) {
    return std::abs(state.velocity) < 0.02 && std::abs(state.value - target) < 0.001;
}

bool GrammarEngine::EmergenceSize::shown(double t, double hubRadius, double orbit, double pill,
                                         bool closing) {
    double edge = innerEdge(orbit, pill), g = clearance(closing);
    // A pill whose resting gap is too small could never pass the moving test, so it is shown
    // throughout. Otherwise, with an edge at 80, a hub radius of 30 and a clearance of 10, it
    // shows once t exceeds 0.5.
    return edge - hubRadius <= g || t * edge - hubRadius > g;
}

double GrammarEngine::EmergenceSize::shownFrom(double hubRadius, double orbit, double pill,
                                               bool closing) {
    double edge = innerEdge(orbit, pill), g = clearance(closing);
    // Solves the test in `shown` for t: (30 + 10) / 80 = 0.5. Zero means shown from the start.
    return hubRadius + g < edge ? (hubRadius + g) / edge : 0;
}

bool GrammarEngine::EmergenceSize::clear(double gap, double restGap, bool closing) {
    double g = clearance(closing);
    return restGap <= g || gap > g;
}

double GrammarEngine::EmergenceSize::faceIn(double gap, double restGap) {
    // This return also keeps the divisor below positive.
    if (restGap <= hubGap) return 1;
    return std::clamp((gap - hubGap) / (restGap - hubGap), 0.0, 1.0);
}

double GrammarEngine::EmergenceSize::fromHub(double t, double hubOverPill) {
    // A hub at least as large as the pill gives k = 1, so the pill keeps full size throughout.
    // With k = 0.4 and the ease at 0.5, the scale is 0.7.
    double k = std::clamp(hubOverPill, 0.0, 1.0);
    return k + (1 - k) * rampEase(t);
}

double GrammarEngine::EmergenceSize::roundness(double t) {
    return 1 - rampEase(t);
}

double GrammarEngine::EmergenceSize::closeTime(double from, double to) {
    // Counted in whole steps so the two-second cap is exact.
    constexpr int stepsPerSecond = 1200, maxSteps = 2 * stepsPerSecond;
    EmergenceSpring::State state{from, 0};
    int steps = 0;
    // With `to` at 0 the loop can end because `step` snaps or clamps the value to exactly 0. A
    // start at or below `to` takes no time.
    while (state.value > to && steps < maxSteps) {
        EmergenceSpring::step(state, 0, 1.0 / stepsPerSecond);
        ++steps;
    }
    return static_cast<double>(steps) / stepsPerSecond;
}

double GrammarEngine::HubSwallow::vanishAt(double hubRadius, double orbit, double pill) {
    double edge = innerEdge(orbit, pill), reach = hubRadius + EmergenceSize::closeGap;
    // The same fraction as `shownFrom` when closing, scaled by `vanishAfter`.
    return reach < edge ? reach / edge * vanishAfter : 0;
}

// ---- Veil ---------------------------------------------------------------------------------------

double GrammarEngine::VeilMotion::closeLength(double from, double hubRadius, double orbit,
                                              double pill, double speed) {
    // Shares its fall time with `VeilClose::safetyNet`; the two differ only in the tail added.
    return closeSpan(from, hubRadius, orbit, pill, speed, lead);
}

double GrammarEngine::VeilClose::safetyNet(double from, double hubRadius, double orbit, double pill,
                                           double speed) {
    return closeSpan(from, hubRadius, orbit, pill, speed, slack);
}

}  // namespace kestramond
