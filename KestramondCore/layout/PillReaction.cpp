/*
 * Maps the reaction's progress t to scale, ring and fade values. Most of the curves go through
 * rawThrow, which rescales the time after the lead to 0...1; the ring then rescales that once
 * more, so it starts later than the throw. The functions hold no state and can be sampled in any
 * order.
 */
#include "KestramondCore/layout/PillReaction.h"

#include <algorithm>
#include <cmath>

#include "KestramondCore/layout/LayoutMath.h"

namespace kestramond {

using layoutmath::clamp01;
using layoutmath::easeOut22;

namespace {

// Throw progress before flooring: negative during the lead.
double rawThrow(double t) {
    // Runs from about -0.282 at t = 0 through 0 at t = 0.22 to 1 at t = 1. The constant below
    // continues the starting value for negative t.
    if (t >= 0) return (std::min(t, 1.0) - 0.22) / 0.78;
    return -0.28205128205128205;
}

double rawRing(double t) {
    // The ring leaves at throw progress 0.18, which is t = 0.18 * 0.78 + 0.22, about 0.36.
    return (PillReaction::throwProgress(t) - 0.18) / 0.8200000000000001;
}

}  // namespace

double PillReaction::pullOut(double t) {
    double a = t >= 1 ? 1 : t < 0 ? 0 : clamp01(t / 0.22);
    return 1 - std::pow(1 - a, 2.2);
}

double PillReaction::easeOut(double x) {
    return layoutmath::easeOut22(x);
}

double PillReaction::easeIn(double x) {
    double c = clamp01(x);
    return c * c;
}

double PillReaction::throwProgress(double t) {
    return std::max(rawThrow(t), 0.0);
}

double PillReaction::scale(double t) {
    // The unfloored value separates the lead, where the scale rests at 1, from the throw. Each
    // later piece starts at the scale where the one before ends: 1.1, 0.94, then 1.05.
    double p = rawThrow(t);
    if (p < 0) return 1;
    if (p < 0.34) return 1 + 0.10000000000000009 * easeOut22(p / 0.34);
    if (p < 0.54) {
        double s = clamp01((p - 0.34) / 0.2);
        return 1.1 - 0.16000000000000014 * s * s;
    }
    if (p < 0.76) return 0.94 + 0.1100000000000001 * easeOut22((p - 0.54) / 0.21999999999999997);
    return 1.05;
}

double PillReaction::ringProgress(double t) {
    return easeOut22(rawRing(t));
}

double PillReaction::ringAlpha(double t) {
    double r = ringProgress(t);
    return 0.9 * std::max(0.0, 1 - r * r);
}

double PillReaction::ringScale(double t) {
    return scale(t) + 0.85 * ringProgress(t);
}

double PillReaction::ringWidth(double t) {
    return std::max(3.4 * std::pow(1 - clamp01(rawRing(t)), 2.2), 0.6);
}

bool PillReaction::ringVisible(double t) {
    // The first test is needed because ringAlpha is already 0.9 before the ring is released.
    return rawThrow(t) > 0.18 && ringAlpha(t) > 0.004;
}

double PillReaction::exitFade(double t) {
    if (t < 0 || t <= 0.78) return 1;
    double s = (std::min(t, 1.0) - 0.78) / 0.21999999999999997;
    return std::pow(1 - clamp01(s), 2.2);
}

double PillReaction::outerEdge(double /*orbit*/, double pillSize, double restingReach,
                               double commitArc) {
    double h = pillSize * 0.5;
    // The half sizes cancel, leaving restingReach + 14. For a pill of 40, a reach of 100 and an
    // arc of 90, m is 114 and the edge 114 + 20 * 1.9 = 152.
    double m = std::max(commitArc, restingReach - h + (h + 6) + 8);
    return m + h * (scale(1) + 0.85);
}

bool UndoPillFace::showsCancel(bool pointerInside, double sinceFire) {
    return pointerInside && sinceFire >= cancelFaceDelay;
}

bool UndoPillFace::showsTargetApp(bool isKeystroke, bool waitsForKey) {
    return isKeystroke && !waitsForKey;
}

}  // namespace kestramond
