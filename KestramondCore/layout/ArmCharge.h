#pragma once

#include "Platform/geometry/Point.h"
#include "Platform/geometry/Size.h"

namespace kestramond {

// The charge of an armed pill (latched, waiting for the release that fires it): a jitter that
// grows with the charge and an outward pull along its spoke that grows with the pointer's pull.
struct ArmCharge {
    static constexpr double rampSeconds = 2.4;
    static constexpr double pullFull = 220;
    static constexpr double jitterMax = 2.4;
    static constexpr double reachMax = 36;
    static constexpr double reachGive = 0.55;
    static constexpr double reachSlack = 20;
    static constexpr double hzLow = 6;
    static constexpr double hzHigh = 18;

    struct Sample {
        double tension = 0;  // 0...1
        double time = 0;     // seconds armed
        double tear = 0;     // pointer pull, points
        static const Sample idle;
        bool operator==(const Sample&) const = default;
    };

    static double tension(double held, double tear);
    static Sample sample(double held, double tear);
    static double reach(double tear);
    static double amplitude(double tension);
    static double frequency(double time);
    // The integral of the frequency over the hold, radians.
    static double phase(double time);
    static platform::Point jitter(double time, double tension);
    // The jitter plus the outward pull along the spoke; `spokeAngle` in radians.
    static platform::Size offset(const Sample& sample, double spokeAngle);
};

inline constexpr ArmCharge::Sample ArmCharge::Sample::idle{0, 0, 0};

}  // namespace kestramond
