/*
 * Builds the shape of a rectangle with round holes cut for badges. discs() places one circle per
 * spot, and path() turns those circles into the outline of their union, so overlapping holes merge
 * into one. For that, badgeUnionArcs() keeps the arcs that lie on the outside, and path() chains
 * them end to start into closed loops and draws each loop backwards.
 */
#include "Kestramond/view/faces/ContextAppBadge.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kestramond {

namespace {

struct BadgeCircle {
    platform::Point centre;
    double radius = 0;
};

struct BadgeArc {
    std::size_t circle = 0;
    double from = 0;  // growing angles, from < to
    double to = 0;
};

constexpr double kBadgeEpsilon = 1e-9;

platform::Point badgeArcPoint(const BadgeCircle& c, double angle) {
    return {c.centre.x + c.radius * std::cos(angle), c.centre.y + c.radius * std::sin(angle)};
}

// Strictly inside: a point on the edge, such as where two circles cross, does not count as
// covered.
bool badgeInside(const BadgeCircle& c, platform::Point p) {
    return std::hypot(p.x - c.centre.x, p.y - c.centre.y) < c.radius - kBadgeEpsilon;
}

// The arcs of the circles' union outline, each running toward growing angles.
std::vector<BadgeArc> badgeUnionArcs(const std::vector<BadgeCircle>& circles) {
    const double twoPi = 2 * std::numbers::pi;
    std::vector<BadgeArc> arcs;
    for (std::size_t i = 0; i < circles.size(); ++i) {
        const auto& a = circles[i];
        std::vector<double> cuts;
        bool swallowed = false;
        for (std::size_t j = 0; j < circles.size(); ++j) {
            if (j == i) continue;
            const auto& b = circles[j];
            const double d = std::hypot(b.centre.x - a.centre.x, b.centre.y - a.centre.y);
            if (d < kBadgeEpsilon && std::abs(a.radius - b.radius) < kBadgeEpsilon) {
                swallowed = swallowed || j < i;  // the same circle twice: the first one stands
                continue;
            }
            // A circle wholly within another adds nothing to the outline, even if it touches the
            // edge from inside.
            if (d + a.radius <= b.radius + kBadgeEpsilon) swallowed = true;
            // Circles that lie apart, merely touch or contain one another have no pair of crossing
            // points.
            if (d >= a.radius + b.radius || d <= std::abs(a.radius - b.radius)) continue;
            const double base = std::atan2(b.centre.y - a.centre.y, b.centre.x - a.centre.x);
            // The law of cosines gives the angle from the line between the centres to each
            // crossing. Two circles of radius 5 with centres 6 apart give acos(0.6), about 53
            // degrees; clamping keeps rounding errors out of acos.
            const double half = std::acos(
                std::clamp((a.radius * a.radius + d * d - b.radius * b.radius) / (2 * a.radius * d),
                           -1.0, 1.0));
            for (double angle : {base - half, base + half}) {
                // Brought into 0 to 2 pi so that the cuts can be sorted: -53 degrees becomes 307.
                cuts.push_back(std::fmod(std::fmod(angle, twoPi) + twoPi, twoPi));
            }
        }
        if (swallowed) continue;
        if (cuts.empty()) {
            arcs.push_back({i, 0, twoPi});
            continue;
        }
        std::sort(cuts.begin(), cuts.end());
        for (std::size_t k = 0; k < cuts.size(); ++k) {
            const double from = cuts[k];
            // The last arc wraps past 0 to the first cut. With cuts at 53 and 307 degrees the arcs
            // are 53 to 307 and 307 to 413.
            const double to = k + 1 < cuts.size() ? cuts[k + 1] : cuts[0] + twoPi;
            if (to - from < kBadgeEpsilon) continue;
            // No other circle's edge crosses an arc between two cuts, so its middle speaks for the
            // whole. In the example the middle at 180 degrees is free and the arc stays; the one
            // at 360 lies in the other circle and is dropped.
            const auto middle = badgeArcPoint(a, (from + to) / 2);
            const bool covered = std::any_of(circles.begin(), circles.end(), [&](const auto& c) {
                return &c != &a && badgeInside(c, middle);
            });
            if (!covered) arcs.push_back({i, from, to});
        }
    }
    return arcs;
}

}  // namespace

std::vector<platform::drawing::Path> ContextAppBadge::Hole::discs(
    const platform::Rect& rect) const {
    std::vector<platform::drawing::Path> out;
    for (const auto& spot : spots) {
        // Written as a negation so that a NaN diameter is skipped too.
        if (!(spot.diameter > 0)) continue;
        // The inset runs from the right edge, or from the left when mirrored, to the disc's
        // centre.
        const double x = mirrored ? rect.minX() + spot.inset : rect.maxX() - spot.inset;
        const double y = rect.maxY() - spot.inset;
        const double r = spot.diameter * 0.5 + spot.diameter * kMargin;
        out.push_back(platform::drawing::Path::ellipse(platform::Rect(x - r, y - r, 2 * r, 2 * r)));
    }
    return out;
}

platform::drawing::Path ContextAppBadge::Hole::path(const platform::Rect& rect) const {
    auto out = platform::drawing::Path::rect(rect);
    std::vector<BadgeCircle> circles;
    for (const auto& disc : discs(rect)) {
        const auto box = disc.bounds();
        circles.push_back({{box.midX(), box.midY()}, box.width() / 2});
    }
    if (circles.empty()) return out;
    // The rectangle runs toward growing angles; the union's outline runs back the other way, so
    // every point of a hole winds to zero, and a lens two discs share is no exception.
    auto arcs = badgeUnionArcs(circles);
    std::vector<bool> used(arcs.size(), false);
    for (std::size_t start = 0; start < arcs.size(); ++start) {
        if (used[start]) continue;
        std::vector<std::size_t> loop;
        // Follows the outline from arc to arc by looking for an unused one that starts where this
        // one ends.
        for (std::size_t at = start; !used[at];) {
            used[at] = true;
            loop.push_back(at);
            const auto end = badgeArcPoint(circles[arcs[at].circle], arcs[at].to);
            // If none starts within 1e-6, the choice stays at start, which is already used, and
            // the loop ends.
            std::size_t best = start;
            double bestGap = 1e-6;
            for (std::size_t k = 0; k < arcs.size(); ++k) {
                if (used[k]) continue;
                const auto p = badgeArcPoint(circles[arcs[k].circle], arcs[k].from);
                const double gap = std::hypot(p.x - end.x, p.y - end.y);
                if (gap < bestGap) best = k, bestGap = gap;
            }
            at = best;
        }
        bool first = true;
        // Both the order of the arcs and the direction of each are reversed, so every arc is drawn
        // from its end to its start and still meets the next one.
        for (auto it = loop.rbegin(); it != loop.rend(); ++it) {
            const auto& arc = arcs[*it];
            const auto& c = circles[arc.circle];
            const auto from = badgeArcPoint(c, arc.to);
            if (first) out.moveTo(from);
            first = false;
            out.addArc(c.centre, c.radius, arc.to, arc.from, false);
        }
        out.close();
    }
    return out;
}

}  // namespace kestramond
