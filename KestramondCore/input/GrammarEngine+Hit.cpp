// Hit geometry of root pills and petals, crossings of the commit arc and retreats.
#include "KestramondCore/input/GrammarEngine.h"

#include <algorithm>
#include <cmath>

#include "KestramondCore/input/RadialDirection.h"

namespace kestramond {

namespace {

using Point = platform::Point;

constexpr double kDegPerRad = 180 / M_PI;
constexpr double kRadPerDeg = M_PI / 180;

double length2(Point p) {
    return dot(p, p);
}

// An angle difference brought into −180…180.
double wrapDeg(double deg) {
    // `fmod` keeps the sign and leaves a value within one turn, so a single correction is enough:
    // 350 becomes −10 and −270 becomes 90.
    double d = std::fmod(deg, 360.0);
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

}  // namespace

std::optional<GrammarEngine::NearestPill> GrammarEngine::nearestRootPill(
    double dx, double dy, int count, bool pairLayout, double orbit,
    const std::optional<std::vector<int>>& slots) {
    std::optional<NearestPill> best;
    for (int i = 0; i < count; ++i) {
        double rad = pillAngleDeg(i, count, pairLayout, slots) * kRadPerDeg;
        double ex = dx - orbit * std::cos(rad), ey = dy - orbit * std::sin(rad);
        double d2 = ex * ex + ey * ey;
        // The strict comparison keeps the lower index on a tie. The stored distance is squared, so
        // callers must compare it with squared radii.
        if (!best || d2 < best->d2) best = NearestPill{i, d2};
    }
    return best;
}

std::optional<int> GrammarEngine::rootWedgeHit(double dx, double dy, int count, bool pairLayout,
                                               double hubR2, double orbit, double pillHitR,
                                               double maxReach, bool infiniteReach,
                                               double forgivenessDeg,
                                               const std::optional<std::vector<int>>& slots) {
    double r2 = dx * dx + dy * dy;
    // The pointer must be strictly outside the hub; `hubR2` is already squared, while `maxReach`
    // is squared below.
    if (count < 1 || !(hubR2 < r2)) return std::nullopt;
    if (!infiniteReach && !(r2 <= maxReach * maxReach)) return std::nullopt;
    if (!(orbit > 0)) return std::nullopt;

    // Half the angle a pill covers as seen from the centre: a hit radius of 30 on an orbit of 60
    // gives asin 0.5 = 30°. The clamp keeps `asin` defined when the radius exceeds the orbit.
    double pillHalfDeg = std::asin(std::clamp(pillHitR / orbit, -1.0, 1.0)) * kDegPerRad;
    // An even ring leaves 2° free at each side of a wedge, so six pills get 28°. Slotted layouts
    // use a fixed 20.5°, the same as an even ring of eight, whatever the count.
    double halfWedge = slots ? 20.5 : 360.0 / count * 0.5 - 2;
    // The narrower limit wins. With six pills, a 30° half pill and 10° of forgiveness, min(28, 36)
    // is 28. Raising a negative `halfWedge` to 0 matters for very crowded rings.
    double tolerance = std::min(std::max(halfWedge, 0.0), pillHalfDeg + forgivenessDeg - 4);

    double pointerDeg = std::atan2(dy, dx) * kDegPerRad;
    int bestIndex = 0;
    double bestDistance = 0;
    for (int i = 0; i < count; ++i) {
        double d =
            std::fmod(std::abs(pointerDeg - pillAngleDeg(i, count, pairLayout, slots)), 360.0);
        // Folds the difference to the short way round: a pointer at −170° and a pill at 170°
        // differ by 340°, which becomes 20°.
        if (d > 180) d = 360 - d;
        if (i == 0 || d < bestDistance) bestIndex = i, bestDistance = d;
    }
    if (bestDistance <= tolerance) return bestIndex;
    return std::nullopt;
}

std::optional<int> GrammarEngine::hitRespectingDisabled(std::optional<int> hit,
                                                        std::span<const int> disabled) {
    // A disabled hit becomes no hit; the choice does not move on to a neighbouring pill.
    if (!hit || std::find(disabled.begin(), disabled.end(), *hit) != disabled.end())
        return std::nullopt;
    return hit;
}

platform::Point GrammarEngine::petalCenter(double angleDeg, double orbit2, double frameCenter) {
    double rad = angleDeg * kRadPerDeg;
    return {frameCenter + orbit2 * std::cos(rad), frameCenter + orbit2 * std::sin(rad)};
}

std::optional<int> GrammarEngine::petalPreciseHit(Point cursor, double frameCenter, double orbit2,
                                                  std::span<const double> angles, double hitR) {
    // Where petals overlap, the first in `angles` wins, even if a later centre is closer.
    for (std::size_t i = 0; i < angles.size(); ++i)
        if (hitCircle(cursor, petalCenter(angles[i], orbit2, frameCenter), hitR))
            return static_cast<int>(i);
    return std::nullopt;
}

std::optional<int> GrammarEngine::petalWedgeHit(Point cursor, double frameCenter,
                                                std::span<const double> angles, double stepDeg,
                                                double innerEdge) {
    Point offset = cursor - Point{frameCenter, frameCenter};
    if (!(length2(offset) > innerEdge * innerEdge)) return std::nullopt;
    double cursorDeg = std::atan2(offset.y, offset.x) * kDegPerRad;
    // Slightly more than half a step, so neighbouring wedges overlap and leave no gap. With a step
    // of 40° each reaches 22° to either side, and the lower index takes the shared 4°. There is no
    // outer distance limit.
    for (std::size_t i = 0; i < angles.size(); ++i)
        if (std::abs(wrapDeg(cursorDeg - angles[i])) <= 0.55 * stepDeg) return static_cast<int>(i);
    return std::nullopt;
}

std::optional<int> GrammarEngine::preciseContact(Point point, std::span<const Point> centers,
                                                 double hitR) {
    for (std::size_t i = 0; i < centers.size(); ++i)
        if (hitCircle(point, centers[i], hitR)) return static_cast<int>(i);
    return std::nullopt;
}

bool GrammarEngine::hitCircle(Point point, Point center, double radius) {
    // Comparing squares avoids a root; a point exactly on the edge counts as a hit.
    return length2(point - center) <= radius * radius;
}

bool GrammarEngine::crossingCommit(double prevR2, double currR2, double arcR) {
    // Only the sample that leaves the arc counts. With a radius of 100, going from 100 to 101
    // crosses, but 101 to 120 does not, so a hand staying outside cannot commit again.
    return prevR2 <= arcR * arcR && currR2 > arcR * arcR;
}

bool GrammarEngine::crossingCommit(Point prev, Point curr, double arcR, std::optional<Point> hand) {
    return crossingCommit(length2(prev), length2(curr), arcR) &&
           crossingIsOutward(prev, curr, hand);
}

bool GrammarEngine::crossingIsOutward(Point prev, Point curr, std::optional<Point> hand) {
    double currLength = curr.length();
    if (!(currLength > 0.001)) return false;
    Point direction;
    // A usable hand direction takes precedence over the last step. Without one, the step must be
    // longer than 0.5, since the direction of a tiny movement is mostly jitter.
    if (hand && hand->length() > 0.001) {
        direction = *hand;
    } else {
        direction = curr - prev;
        if (!(direction.length() > 0.5)) return false;
    }
    Point unit = direction / std::max(direction.length(), 0.0001);
    // The direction is compared with the ray from the centre through the current point, so sliding
    // along the arc scores near 0 even if it drifts over the edge.
    return dot(unit, curr / currLength) > RadialDirection::outwardOpens;
}

std::optional<double> GrammarEngine::crossingAngleDeg(Point prev, Point curr) {
    Point step = curr - prev;
    double stepLength = step.length(), currLength = curr.length();
    if (!(stepLength > 0.001) || !(currLength > 0.001)) return std::nullopt;
    // Rounding can push the cosine just past 1, where `acos` would return NaN. The result is 0°
    // for a step straight out and 90° for one sideways.
    double cosine = std::clamp(dot(step / stepLength, curr / currLength), -1.0, 1.0);
    return std::acos(cosine) * kDegPerRad;
}

double GrammarEngine::throwRadius(double hand, double orbit, double arc) {
    // The arc is applied last and so wins over the orbit. With orbit 100 and arc 140, a hand at 80
    // gives 100 and one at 200 gives 140.
    return std::min(std::max(hand, orbit), arc);
}

bool GrammarEngine::retreatClosesSatellite(Point cursor, double frameCenter, double orbitRadius,
                                           double pillHitR, bool tetherArmed, bool graceElapsed) {
    // An armed tether or an unfinished grace period keeps the satellite open wherever the cursor
    // is.
    if (tetherArmed || !graceElapsed) return false;
    double inner = orbitRadius - pillHitR;
    return length2(cursor - Point{frameCenter, frameCenter}) < inner * inner;
}

bool GrammarEngine::retractInwardClose(Point cursor, Point folderCenter, Point hubCenter,
                                       double folderDeg, double slotRadius, double wedgeDeg,
                                       std::optional<Point> motion, double speed, double minSpeed,
                                       bool motionRequired) {
    if (!motion && motionRequired) return false;
    if (speed < minSpeed) return false;
    Point fromFolder = cursor - folderCenter;
    // Within 2 points of the folder's centre the angle taken below would be unstable.
    if (length2(fromFolder) <= 4) return false;
    if (!(length2(cursor - hubCenter) < slotRadius * slotRadius)) return false;

    // The folder lies at `folderDeg` from the hub, so the way back is the opposite bearing. For a
    // folder at 0°, a cursor at 170° from its centre is 10° off the inward line.
    double inwardDeg = folderDeg + 180;
    double off = wrapDeg(std::atan2(fromFolder.y, fromFolder.x) * kDegPerRad - inwardDeg);
    if (!(std::abs(off) <= wedgeDeg)) return false;
    // Reached only when motion is optional; position and speed have then already decided.
    if (!motion) return true;

    Point unit = *motion / std::max(motion->length(), 0.0001);
    Point inward{std::cos(inwardDeg * kRadPerDeg), std::sin(inwardDeg * kRadPerDeg)};
    // A cosine of 0.5 accepts motion within 60° of straight inward. Zero motion gives 0 and is
    // refused.
    return dot(unit, inward) >= 0.5;
}

}  // namespace kestramond
