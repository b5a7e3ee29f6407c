#pragma once

#include <optional>
#include <span>

#include "Platform/geometry/Point.h"

namespace kestramond {

// Which way the hand moves relative to a spoke, the ray from the hub through a pill. The hand's
// direction is read from the first and the last of the recent samples, not from one event.
struct RadialDirection {
    struct Sample {
        double x = 0;
        double y = 0;
        double t = 0;  // seconds
        bool operator==(const Sample&) const = default;
    };

    static constexpr double outwardMaxAngleDeg = 50;
    static constexpr double outwardOpens = 0.6427876096865394;  // cos 50°
    static constexpr double inwardRetracts = 0.5;
    static constexpr double returningFromOutside = -0.1;
    static constexpr double fastWindow = 0.08;
    static constexpr double slowWindow = 0.4;
    static constexpr double minTravel = 2;

    // Cosine between the motion (dx, dy) and the spoke; `spokeAngle` in radians, in the same
    // coordinates as the motion. No motion gives 0.
    static double alignment(double dx, double dy, double spokeAngle);
    static bool isOutward(double alignment) { return alignment > outwardOpens; }
    static bool isReturningInward(double alignment) { return alignment < returningFromOutside; }

    // The unit direction from the first to the last sample no older than `window`.
    static std::optional<platform::Point> handDirection(std::span<const Sample> samples, double now,
                                                        double window);
    // The fast reading, or else the slow one.
    static std::optional<platform::Point> handDirection(std::span<const Sample> fast,
                                                        std::span<const Sample> slow, double now);
};

}  // namespace kestramond
