#pragma once

// The trail's samples, oldest first: times never go back, a sample is taken only more than 2 pt
// from the one before, and at most `memoryGuard` are kept.

#include <cstddef>
#include <vector>

#include "KestramondCore/overlays/TrailSample.h"

namespace kestramond {

struct TrailBuffer {
    static constexpr std::size_t memoryGuard = 2000;
    static constexpr double minimumStep = 2;

    std::vector<TrailSample> points;

    // Appends when the point moved far enough; a time earlier than the last sample's takes the
    // last sample's time. Returns whether it appended.
    bool feed(platform::Point point, double t, TrailSample::Author author);
    // Drops the aged-out samples but the newest expired one (the drawing ends the trail on the
    // segment after it); empty when none is alive. Returns whether the count changed.
    bool prune(double lifetime, double now);
    void clearHand();
    void clearAll() { points.clear(); }

    bool operator==(const TrailBuffer&) const = default;
};

}  // namespace kestramond
