/*
 * Maps the emergence value to opacities and on/off answers. Root faces fade through rootIconFade
 * while opening but switch outright while closing; ColdOpen judges idle time separately.
 */
#include "KestramondCore/layout/ColorEmergence.h"

#include <algorithm>
#include <cmath>

#include "KestramondCore/layout/LayoutMath.h"

namespace kestramond {

double ColorEmergence::colorAlpha(double t) {
    if (!(t > 0)) return 0;
    if (t >= end) return 1;
    // With end at 0.001 this is close to a switch: t = 0.0005 is already half.
    const double u = t / end;
    return u * u * (3 - 2 * u);
}

bool ColorEmergence::underBodyAtRest(bool presented, double clock, double velocity) {
    return presented && std::fabs(clock - 1) < 0.001 && std::fabs(velocity) < 0.02;
}

double ColorEmergence::petalFade(double t) {
    return layoutmath::clamp01(t);
}

double ColorEmergence::rootFaceOpacity(double t, bool closing, double hubRadius, double orbit,
                                       double pill) {
    const double inner = orbit - pill / 2;
    if (closing) {
        const double e = t * inner;
        // With hub radius 30, orbit 100 and pill 40 the inner edge is 80, so faces vanish once t
        // falls to 0.625. Where the whole gap is 20 or less they stay throughout.
        return e - hubRadius > 20 || inner - hubRadius <= 20 ? 1 : 0;
    }
    return rootIconFade(t, hubRadius, orbit, pill);
}

double ColorEmergence::rootIconFade(double t, double hubRadius, double orbit, double pill) {
    const double inner = orbit - pill / 2;
    // The same ring fades in from t = 0.425 to 1. A gap of 4 or less would make the divisor zero
    // or negative, so t is used directly.
    if (hubRadius > 0 && hubRadius + 4 < inner)
        return layoutmath::clamp01((t * inner - hubRadius - 4) / (inner - hubRadius - 4));
    return layoutmath::clamp01(t);
}

bool ColorEmergence::petalCoverHides(double t) {
    return t >= 0.98;
}

bool ColdOpen::isLikely(int openNo, double sinceOpen, std::optional<double> sinceRehearsal) {
    if (openNo == 1 || sinceOpen < 0) return true;
    // A rehearsal counts like an opening: 900 seconds since the last opening but 100 since a
    // rehearsal is not cold.
    const double idle = sinceRehearsal ? std::min(sinceOpen, *sinceRehearsal) : sinceOpen;
    return idle > idleLimit;
}

}  // namespace kestramond
