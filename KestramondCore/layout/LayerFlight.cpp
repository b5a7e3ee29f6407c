/*
 * Computes a layer's scale, opacity and blur from the flight's progress u. Deeper turns run u from
 * 0 up to 1 and back turns run it down to 0, so the same two curves serve both ways: arriving and
 * leaving just swap them. A Look then goes through picture to gain its blur. No state is kept; the
 * caller holds u between calls to advance.
 */
#include "KestramondCore/layout/LayerFlight.h"

#include <algorithm>
#include <cmath>

#include "KestramondCore/layout/LayoutMath.h"

namespace kestramond {

using layoutmath::clamp01;

double LayerFlight::start(LayerTurn turn) {
    return turn == LayerTurn::deeper ? 0 : 1;
}

double LayerFlight::end(LayerTurn turn) {
    return turn == LayerTurn::deeper ? 1 : 0;
}

double LayerFlight::advance(double u, LayerTurn turn, double dt) {
    // The factor 4 is one over the flight's 0.25 seconds; a negative or NaN dt moves nothing.
    const double step = 4 * (dt > 0 ? dt : 0);
    return turn == LayerTurn::deeper ? std::min(u + step, 1.0) : std::max(u - step, 0.0);
}

LayerFlight::Look LayerFlight::shallow(double u) {
    // Growth peaks at u = 0.7, just as the fade reaches 0. At u = 0.35, a is 0.5 and the scale 1 +
    // 0.85 * 0.25 = 1.2125.
    const double a = clamp01(u / 0.7);
    const double scale = 1 + (near - 1) * a * a;
    const double f = (u - 0.1) / 0.6;
    return {scale, f >= 0 ? 1 - std::min(f, 1.0) : 1};
}

LayerFlight::Look LayerFlight::deep(double u) {
    const double w = u - 0.15;
    const double a = clamp01(w / 0.85);
    // The sine term lifts the scale slightly past 1 near the end before it settles.
    const double scale =
        far + (1 - far) * (1 - (1 - a) * (1 - a) + 0.06 * a * std::sin(layoutmath::pi * a));
    const double f = w / 0.6;
    const double g = 1 - std::min(f, 1.0);
    return {scale, f >= 0 ? 1 - g * g : 0};
}

LayerFlight::Look LayerFlight::arriving(LayerTurn turn, double u) {
    return turn == LayerTurn::deeper ? deep(u) : shallow(u);
}

LayerFlight::Look LayerFlight::leaving(LayerTurn turn, double u) {
    return turn == LayerTurn::deeper ? shallow(u) : deep(u);
}

double LayerFlight::blur(double scale, double max) {
    if (scale < 1) return max * 0.6 * std::min((1 - scale) / (1 - far), 1.0);
    // The band from 1 to 1.08 stays sharp, so the small overshoot in deep does not blur.
    if (scale > 1.08) return max * std::min((scale - 1.08) / (near - 1.08), 1.0);
    return 0;
}

LayerFlight::Picture LayerFlight::picture(const Look& look, double blurMax) {
    // Dividing by the scale cancels the enlargement the blur undergoes inside the picture; the
    // 0.01 floor prevents division by zero.
    return {look.scale, look.fade, blur(look.scale, blurMax) / std::max(look.scale, 0.01)};
}

bool LayerFlight::isMoving(double scale, double fade) {
    return fade < 1 || scale != 1;
}

bool LayerFlight::gooLetsGo(double scale, double fade) {
    return isMoving(scale, fade);
}

double LayerFlight::goo(double scale, double fade) {
    if (scale == 1 && fade >= 1) return 1;
    return ArrivalGoo::fraction(scale);
}

bool LayerFlight::pillsFade(double fade) {
    return fade < 1;
}

platform::Point LayerFlight::pivot(double centreX, double centreY, double scale) {
    // With the centre at 100 and scale 0.5 the shift is 50, and 100 * 0.5 + 50 is 100 again.
    return {centreX * (1 - scale), centreY * (1 - scale)};
}

double ArrivalGoo::fraction(double scale) {
    return layoutmath::smoothstep01((scale - returnsFrom) / 0.3);
}

LayerSwitch::Film LayerSwitch::film(bool ghostFaithful) {
    return ghostFaithful ? Film::withLeave : Film::arrivalOnly;
}

bool LayerSwitch::leavingLayerIsOnTop(LayerTurn turn) {
    return turn == LayerTurn::deeper;
}

bool LayerSwitch::ringHasLanded(double clock, std::optional<double> previousClock, bool switching) {
    // Being near 1 is not enough: a clock passing through 1 at speed changes by 0.004 or more
    // between samples. Without a previous sample the answer is false.
    return !switching && std::fabs(clock - 1) <= landedWithin && previousClock &&
           std::fabs(clock - *previousClock) < 0.004;
}

}  // namespace kestramond
