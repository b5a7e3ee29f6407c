/*
 * sample packs the hold time and the pointer's pull into one record, and offset turns that record
 * into a displacement. The pull sets a push along the spoke through reach; tension sets the size
 * of the jitter and phase its position in the wobble.
 */
#include "KestramondCore/layout/ArmCharge.h"

#include <algorithm>
#include <cmath>

#include "KestramondCore/layout/LayoutMath.h"

namespace kestramond {

using layoutmath::clamp01;
using layoutmath::pi;

double ArmCharge::tension(double held, double tear) {
    double h = clamp01(held / rampSeconds);
    double g = tear >= 0 ? 1 - std::min(tear / pullFull, 1.0) : 1;
    // Holding raises tension with the square of time, and pulling closes part of what is left.
    // Held 1.2 seconds with a pull of 110, that is 1 - 0.75 * 0.5 = 0.625.
    return 1 - (1 - h * h) * g;
}

ArmCharge::Sample ArmCharge::sample(double held, double tear) {
    return {tension(held, tear), held > 0 ? held : 0, tear > 0 ? tear : 0};
}

double ArmCharge::reach(double tear) {
    // The first 20 points of pull do nothing; after that the push nears 36 but does not pass it.
    return reachMax * (1 - std::exp(-reachGive * std::max(tear - reachSlack, 0.0) / reachMax));
}

double ArmCharge::amplitude(double tension) {
    double c = clamp01(tension);
    return jitterMax * c * c;
}

double ArmCharge::frequency(double time) {
    return hzLow + (hzHigh - hzLow) * clamp01(time / rampSeconds);
}

double ArmCharge::phase(double time) {
    if (time < 0) return 0;
    if (time <= rampSeconds) return 2 * pi * (6 * time + 12 * time * time / 4.8);
    // 28.8 is what the ramp formula gives at 2.4 seconds, so the phase carries on without a jump.
    // The numbers here repeat hzLow, hzHigh and rampSeconds and must change with them.
    return 2 * pi * (18 * (time - rampSeconds) + 28.799999999999997);
}

platform::Point ArmCharge::jitter(double time, double tension) {
    double amp = amplitude(tension);
    if (!(amp > 0)) return {};
    double f = phase(time);
    return {amp * (0.7 * std::sin(f) + 0.3 * std::sin(1.618 * f + 1.1)),
            amp * (0.7 * std::sin(0.87 * f + 2.3) + 0.3 * std::sin(1.39 * f + 0.4))};
}

platform::Size ArmCharge::offset(const Sample& sample, double spokeAngle) {
    if (!(sample.tension > 0)) return {};
    double r = reach(sample.tear);
    platform::Point j = jitter(sample.time, sample.tension);
    return {std::cos(spokeAngle) * r + j.x, std::sin(spokeAngle) * r + j.y};
}

}  // namespace kestramond
