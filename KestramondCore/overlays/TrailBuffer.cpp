/*
 * Keeps a pointer trail's samples in time order: new ones join at the back, aged ones leave from
 * the front, and clearHand takes out one author's samples wherever they stand.
 */
#include "KestramondCore/overlays/TrailBuffer.h"

#include <algorithm>
#include <cmath>

namespace kestramond {

bool TrailBuffer::feed(platform::Point point, double t, TrailSample::Author author) {
    if (!points.empty()) {
        const TrailSample& last = points.back();
        if (std::hypot(point.x - last.point.x, point.y - last.point.y) <= minimumStep) return false;
        // Lifting an early time to the last one keeps the list sorted, which the front-to-back
        // scan in prune relies on.
        t = std::max(t, last.t);
    }
    points.push_back(TrailSample{point, t, author});
    if (points.size() > memoryGuard)
        points.erase(points.begin(),
                     points.begin() + static_cast<std::ptrdiff_t>(points.size() - memoryGuard));
    return true;
}

bool TrailBuffer::prune(double lifetime, double now) {
    const std::size_t before = points.size();
    std::size_t alive = 0;
    while (alive < points.size() && now - points[alive].t >= lifetime) ++alive;
    if (alive == points.size()) {
        points.clear();
    } else if (alive >= 2) {
        // The sample at alive is the first live one, so one expired sample stays before it: with
        // three expired, two go.
        points.erase(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(alive - 1));
    }
    return points.size() != before;
}

void TrailBuffer::clearHand() {
    std::erase_if(points, [](const TrailSample& s) { return s.author == TrailSample::Author::hand; });
}

}  // namespace kestramond
