#pragma once

// The trail's drawn shape: its scales and widths, resampling and arc smoothing of a centre line,
// and the centre line of the alive samples, ending on the segment after the newest expired one.

#include <span>
#include <vector>

#include "KestramondCore/overlays/TrailSample.h"

namespace kestramond {

struct TrailGeometry {
    static constexpr double minimumScale = 0.6;
    static constexpr double tailFraction = 0.6;
    static constexpr double smoothingRadius = 24;

    // A trail under 90 pt of arc draws proportionally thinner.
    static double lengthScale(double totalArc);
    // The length's scale, but not below 60 % of full width while the head is fresh.
    static double bodyScale(double totalArc, double headAge, double lifetime);
    // The half-width at `frac` (0 tail, 1 head) of the way.
    static double width(double headWidth, double frac, double lengthScale);

    static std::vector<platform::Point> resample(std::span<const platform::Point> points,
                                                 double step);
    static std::vector<platform::Point> smoothAlongArc(std::span<const platform::Point> points,
                                                       double step, double radius);
    static std::vector<platform::Point> drawnPath(std::span<const TrailSample> samples,
                                                  double lifetime, double now);
    static platform::Point tailPoint(const TrailSample& expired, const TrailSample& alive,
                                     double lifetime, double now);
};

}  // namespace kestramond
