/*
 * Works out, one axis at a time, the shift that moves a point clear of a rectangle's edges.
 */
#include "KestramondCore/input/QuickSwipeEdge.h"

namespace kestramond {

namespace {

double pullAxis(double p, double room, double lo, double hi) {
    // Must come first: with lo 0, hi 30, room 20 and p 5, the shift is 10, to the middle.
    if (hi - lo < 2 * room) return (lo + hi) / 2 - p;
    if (p - room < lo) return lo - (p - room);
    if (p + room > hi) return hi - (p + room);
    return 0;
}

}  // namespace

platform::Point QuickSwipeEdge::pullInside(platform::Point point, double room,
                                           const platform::Rect& bounds) {
    return {pullAxis(point.x, room, bounds.minX(), bounds.maxX()),
            pullAxis(point.y, room, bounds.minY(), bounds.maxY())};
}

}  // namespace kestramond
