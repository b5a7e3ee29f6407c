/*
 * Computes the veil's opacity below the top edge and its strength across the spotlight ring.
 */
#include "KestramondCore/overlays/VeilFade.h"

#include <algorithm>
#include <cmath>

namespace kestramond {

namespace {

// 0...1; a value that is not a number counts as 0.
double veilFadeUnit(double v) {
    if (std::isnan(v)) return 0;
    return std::clamp(v, 0.0, 1.0);
}

}  // namespace

double VeilFade::alpha(double atFromTop, double fraction) {
    // Written as a negation so that a fraction that is not a number also gives the full veil.
    if (!(fraction > 0)) return 1;
    const double f = std::min(fraction, 1.0);
    if (atFromTop < f) return topAlpha + (1 - topAlpha) * (atFromTop / f);
    return 1;
}

double VeilFade::spotAmount(double x, double softness, double floor) {
    const double s = veilFadeUnit(softness);
    const double fl = veilFadeUnit(floor);
    const double t = veilFadeUnit(x);
    // Softness sets the exponent: 0 gives 1/4, 0.5 gives 1 and 1 gives 4, so a higher softness
    // thins the veil sooner.
    return fl + (1 - fl) * std::pow(1 - t, std::exp2(4 * s - 2));
}

}  // namespace kestramond
