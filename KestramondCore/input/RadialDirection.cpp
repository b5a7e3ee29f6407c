/*
 * Turns recent pointer samples into a unit direction, and scores a motion against a spoke angle.
 * The two-window reading tries the short window first and falls back to the longer one.
 */
#include "KestramondCore/input/RadialDirection.h"

#include <algorithm>
#include <cmath>

namespace kestramond {

double RadialDirection::alignment(double dx, double dy, double spokeAngle) {
    // The floor avoids dividing by zero when there is no motion.
    double length = std::max(std::hypot(dx, dy), 0.0001);
    return std::cos(spokeAngle) * dx / length + std::sin(spokeAngle) * dy / length;
}

std::optional<platform::Point> RadialDirection::handDirection(std::span<const Sample> samples,
                                                              double now, double window) {
    const Sample* first = nullptr;
    const Sample* last = nullptr;
    for (const Sample& s : samples) {
        // The negated test also drops a sample whose time is NaN.
        if (!(s.t >= now - window)) continue;
        if (!first) first = &s;
        last = &s;
    }
    // A direction needs two samples inside the window.
    if (!first || first == last) return std::nullopt;
    platform::Point v{last->x - first->x, last->y - first->y};
    double length = v.length();
    // Travel of exactly minTravel is still too short.
    if (!(length > minTravel)) return std::nullopt;
    return v / length;
}

std::optional<platform::Point> RadialDirection::handDirection(std::span<const Sample> fast,
                                                              std::span<const Sample> slow,
                                                              double now) {
    if (auto d = handDirection(fast, now, fastWindow)) return d;
    return handDirection(slow, now, slowWindow);
}

}  // namespace kestramond
