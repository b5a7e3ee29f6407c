/*
 * Turns timed samples into the points and widths of a tapering trail. drawnPath picks the alive
 * samples and starts the line at a point cut from the segment that is just expiring.
 * smoothAlongArc first evens out the spacing through resample, then averages neighbours with
 * bell-shaped weights. Nothing is kept between calls.
 */
#include "KestramondCore/overlays/TrailGeometry.h"

#include <algorithm>
#include <cmath>

namespace kestramond {

using platform::Point;

double TrailGeometry::lengthScale(double totalArc) { return std::min(totalArc / 90, 1.0); }

double TrailGeometry::bodyScale(double totalArc, double headAge, double lifetime) {
    // A lifetime of zero or less counts as stale, which also avoids the division. Halfway through
    // the lifetime the floor is 0.6 * 0.5 = 0.3, so a 9 pt trail draws at 0.3 and not at 0.1.
    const double freshness = lifetime > 0 ? std::max(1 - headAge / lifetime, 0.0) : 0.0;
    return std::max(lengthScale(totalArc), minimumScale * freshness);
}

double TrailGeometry::width(double headWidth, double frac, double lengthScale) {
    // The tail keeps 60 % of the head's value: a headWidth of 10 at full scale runs from 6 to 10.
    return lengthScale * (0.6 * headWidth + 0.4 * headWidth * frac);
}

std::vector<Point> TrailGeometry::resample(std::span<const Point> points, double step) {
    if (points.size() < 2 || step <= 0) return {points.begin(), points.end()};
    std::vector<Point> out;
    out.reserve(points.size());
    out.push_back(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Point a = points[i - 1];
        const Point b = points[i];
        const double d = std::hypot(b.x - a.x, b.y - a.y);
        // Points that nearly coincide are skipped, so a repeated point adds no piece of no length.
        if (d <= 0.001) continue;
        // Rounding down keeps pieces at least a step long: 10 pt at step 4 gives two pieces of 5.
        // A segment shorter than the step stays whole.
        const int pieces = std::max(static_cast<int>(d / step), 1);
        for (int k = 1; k <= pieces; ++k) {
            const double f = static_cast<double>(k) / pieces;
            out.push_back({a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f});
        }
    }
    return out;
}

std::vector<Point> TrailGeometry::smoothAlongArc(std::span<const Point> points, double step,
                                                 double radius) {
    std::vector<Point> base = resample(points, step);
    if (base.size() < 3 || radius <= 0) return base;
    // The reach counts points, not distance: radius 24 at step 4 looks 6 points to each side, with
    // a sigma of 3.
    const int reach = std::max(static_cast<int>(std::lround(radius / step)), 1);
    const double sigma = reach / 2.0;
    std::vector<double> w(static_cast<std::size_t>(reach) + 1);
    for (int j = 0; j <= reach; ++j) w[static_cast<std::size_t>(j)] = std::exp(-(j * j) / (2 * sigma * sigma));
    std::vector<Point> out(base);
    const int last = static_cast<int>(base.size()) - 1;
    for (int i = 1; i < last; ++i) {
        // The window narrows near the ends so that it stays symmetric and within the array. The
        // two end points are not moved at all.
        const int h = std::min({i, reach, last - i});
        double sx = 0, sy = 0, sw = 0;
        for (int o = -h; o <= h; ++o) {
            const double wi = w[static_cast<std::size_t>(std::abs(o))];
            sx += base[static_cast<std::size_t>(i + o)].x * wi;
            sy += base[static_cast<std::size_t>(i + o)].y * wi;
            sw += wi;
        }
        out[static_cast<std::size_t>(i)] = {sx / sw, sy / sw};
    }
    return out;
}

std::vector<Point> TrailGeometry::drawnPath(std::span<const TrailSample> samples, double lifetime,
                                            double now) {
    std::vector<Point> out;
    const TrailSample* expired = nullptr;
    bool started = false;
    for (const TrailSample& s : samples) {
        if (now - s.t >= lifetime) {
            // Samples come oldest first, so the last one stored here is the newest expired one.
            if (!started) expired = &s;
            continue;
        }
        if (!started) {
            started = true;
            out.reserve(samples.size() + 1);
            if (expired) out.push_back(tailPoint(*expired, s, lifetime, now));
        }
        out.push_back(s.point);
    }
    return out;
}

Point TrailGeometry::tailPoint(const TrailSample& expired, const TrailSample& alive,
                               double lifetime, double now) {
    const double cut = now - lifetime;
    const double span = alive.t - expired.t;
    // Two samples of the same time leave nothing to interpolate and would divide by zero.
    if (span <= 0) return alive.point;
    // With samples at 1 s and 3 s, a lifetime of 5 and now at 7, the cut falls at 2 s, halfway
    // along the segment.
    const double f = std::clamp((cut - expired.t) / span, 0.0, 1.0);
    return {expired.point.x + (alive.point.x - expired.point.x) * f,
            expired.point.y + (alive.point.y - expired.point.y) * f};
}

}  // namespace kestramond
