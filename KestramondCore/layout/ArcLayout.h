#pragma once

#include <vector>

namespace kestramond {

// Sets a run of items (the glyphs of a word) along a circular arc. Angles are radians.
struct ArcLayout {
    // One angle per item, the run centred on angle 0, in item order.
    static std::vector<double> angles(const std::vector<double>& advances, double tracking,
                                      double radius);
    // How many leading items fit within `maxSpan` radians; a span exactly equal still fits.
    static int fitting(const std::vector<double>& advances, double tracking, double radius,
                       double maxSpan);
};

// The moment the ring's opening counts as finished.
struct RingOpen {
    static constexpr double finishedAt = 0.98;

    // A pill fired before the opening finished fires on its own: the ring snaps away.
    static bool fireIsSolo(double openProgress);
};

}  // namespace kestramond
