/*
 * Times the opening and closing of a folder with one spring. The opening curve is integrated once
 * at a fixed frame step and cached; a timed close reads it backwards from the moment it first
 * reaches 1, so both directions share one motion. A dismiss instead integrates the same spring
 * live toward 0, in a state the caller holds between steps. The remaining functions are small
 * stateless rules about closing and opening.
 */
#include "KestramondCore/layout/FolderClose.h"

#include <algorithm>
#include <cmath>

namespace kestramond {

namespace {

// (2π / 0.36)² and 4π · 0.68 / 0.36: the house spring's stiffness and damping.
constexpr double kStiffness = -304.61741978670864;
constexpr double kDamping = -23.736477827122886;

std::vector<double> buildOpenCurve() {
    std::vector<double> curve{0};
    double x = 0, v = 0;
    const double h = FolderClose::frame;
    // The sample cap ends the loop even if the spring does not meet the settle test.
    while (curve.size() < 600) {
        v = v + h * ((x - 1) * kStiffness + v * kDamping);
        x = x + h * v;
        if (std::fabs(x - 1) < 0.001 && std::fabs(v) < 0.02) {
            curve.push_back(1.0);
            break;
        }
        curve.push_back(x);
    }
    return curve;
}

}  // namespace

const std::vector<double>& FolderClose::openCurve() {
    static const auto* curve = new std::vector<double>(buildOpenCurve());
    return *curve;
}

double FolderClose::openSettle() {
    return static_cast<double>(openCurve().size() - 1) * frame;
}

double FolderClose::duration() {
    static const double value = [] {
        const auto& curve = openCurve();
        // The first arrival at 1 counts here, not the settling: with a damping ratio of 0.68 the
        // spring can overshoot and swing back afterwards.
        for (std::size_t i = 0; i < curve.size(); ++i)
            if (curve[i] >= 1) return static_cast<double>(i) * frame;
        return static_cast<double>(curve.size() - 1) * frame;
    }();
    return value;
}

double FolderClose::openReach(double at) {
    const auto& curve = openCurve();
    const double t = std::min(at > 0 ? at : 0, openSettle());
    const double p = t / frame;
    const auto i = static_cast<std::size_t>(std::floor(p));
    if (i + 1 < curve.size())
        return curve[i] + (p - static_cast<double>(i)) * (curve[i + 1] - curve[i]);
    return curve.back();
}

double FolderClose::reachElapsed(double elapsed) {
    // The cap at 1 removes the overshoot that the curve may have at the sample where the duration
    // ends.
    return std::min(openReach(duration() - (elapsed > 0 ? elapsed : 0)), 1.0);
}

bool FolderClose::isHome(double elapsed) {
    return elapsed >= duration();
}

double FolderClose::startElapsed(std::optional<double> openElapsed) {
    if (!openElapsed) return 0;
    const double e = *openElapsed < 0 ? 0 : *openElapsed;
    // Closing during an opening starts partway: with a duration of 0.3 and 0.1 already opened, it
    // starts at 0.2, where reachElapsed reads the opening curve at 0.1, so the reach does not
    // jump.
    return std::max(0.0, duration() - e);
}

bool FolderClose::backArrowGivesWay(double reach) {
    return reach <= backArrowGivesWayAt;
}

bool FolderClose::ringReturns(double elapsed, double petalsGone) {
    return petalsGone >= reachElapsed(elapsed);
}

double FolderClose::petalsGoneReach(const std::vector<double>& restDistances, double pill) {
    const double half = pill / 2;
    const double limit = half + 20;
    double most = 0;
    for (double d : restDistances) {
        // For a pill of 40 the limit is 40, so a petal at distance 120 gives 40 / (120 - 20) =
        // 0.4, and one at 60 gives 0. The nearest petal that passes the test sets the result, and
        // the test also keeps the divisor above zero.
        double gone = limit < d - half ? limit / (d - half) : 0;
        most = std::max(most, gone);
    }
    return most;
}

double FolderClose::reach(double value) {
    return std::max(value, 0.0);
}

FolderClose::DismissState FolderClose::dismissStart(double from) {
    return {from > 0 ? from : 0, 0};
}

void FolderClose::dismissStep(DismissState& state, double dt) {
    // The negated test turns away NaN as well as negative time, leaving the state untouched.
    if (!(dt >= 0)) return;
    double remaining = std::min(dt, 1.0);
    if (remaining <= 1e-12) return;
    double x = state.value, v = state.velocity;
    while (remaining > 1e-12) {
        const double h = std::min(remaining, maxStep);
        v = v + h * (x * kStiffness + v * kDamping);
        x = x + h * v;
        if (std::fabs(x) < 0.001 && std::fabs(v) < 0.02) x = v = 0;
        // Stopping at 0 keeps the spring from swinging through to negative reach, and isHome
        // reports true as soon as the value gets there.
        x = std::clamp(x, 0.0, 1.2);
        remaining -= h;
    }
    state.value = x;
    state.velocity = v;
}

bool FolderClose::isHome(const DismissState& state) {
    return state.value <= 0;
}

bool BloomClose::clickMayCloseOpenFolder(double handTravelSinceLanding) {
    return handTravelSinceLanding >= clickSettleTravel;
}

bool BloomClose::voicesClose(Reason reason) {
    return reason != Reason::tornOut;
}

bool BloomClose::aimEndsAtHub(Reason reason) {
    return reason == Reason::pulledBackThroughHub || reason == Reason::directionKeyBack;
}

bool BloomClose::isUserGesture(Reason reason) {
    // This depends on the declaration order of the reasons: a new one placed before
    // arrangeStepsOut counts as a user gesture, one placed after it does not.
    return static_cast<int>(reason) <= static_cast<int>(Reason::arrangeStepsOut);
}

bool FolderOpen::blooms(FolderOpenStyle style, bool globalBlooms, bool nested, bool arranging) {
    return globalBlooms && !nested && (style != FolderOpenStyle::menu || arranging);
}

bool FixedSeats::on(bool ownRing, bool compass, bool fixedEightSetting, bool arrangingOnSeats) {
    return ownRing || compass || fixedEightSetting || arrangingOnSeats;
}

}  // namespace kestramond
