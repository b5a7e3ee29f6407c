#pragma once

#include <optional>

namespace kestramond {

// How face colour and opacity come in as the ring emerges from the hub (t: the emergence).
struct ColorEmergence {
    static constexpr double start = 0;
    static constexpr double end = 0.001;
    // The emergence span over which a pill body's cover fades in.
    static constexpr double coverLo = 0.62;
    static constexpr double coverHi = 0.85;

    static double colorAlpha(double t);
    static bool underBodyAtRest(bool presented, double clock, double velocity);
    static double petalFade(double t);
    // Opening: the faces fade in as the body's edge travels from just outside the hub to the
    // pills' inner edge. Closing: they stay until the edge is within 20 points of the hub.
    static double rootFaceOpacity(double t, bool closing, double hubRadius, double orbit,
                                  double pill);
    static double rootIconFade(double t, double hubRadius, double orbit, double pill);
    static bool petalCoverHides(double t);
};

// Whether an opening is likely to be cold and worth the slower, warmed-up path.
struct ColdOpen {
    static constexpr double idleLimit = 600;

    static bool isLikely(int openNo, double sinceOpen, std::optional<double> sinceRehearsal);
};

}  // namespace kestramond
