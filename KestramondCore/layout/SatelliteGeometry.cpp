/*
 * Turns angles, ring radii and pill sizes into petal, shelf and strand positions, keeping no state
 * between calls. Arc petals take their spacing from stepDegrees, measured on the wider orbit2
 * ring, while centred petals combine fixed offsets with the radius from centeredRadius. The forms
 * that return a list call the ones that fill the caller's list, which clear it first.
 */
#include "KestramondCore/layout/SatelliteGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "KestramondCore/layout/LayoutMath.h"

namespace kestramond {

using layoutmath::radians;
using platform::Point;

namespace {
// 180 is left out because strandDeg gives that direction to the way back to the hub.
constexpr std::array<double, 7> kCenteredOffsets{-135, -90, -45, 0, 45, 90, 135};
// 2 × sin 22.5°: the chord of 45° on a unit circle.
constexpr double kChord45 = 0.7653668647301796;
}  // namespace

double SatelliteGeometry::orbit2(double orbit, double /*pillSize*/) {
    return 2 * orbit;
}

// A chord is 2 × radius × sin(step / 2), solved here for the step: radius 200 and root chord 100
// give s = 0.275, so about 32°. The 0.99 cap keeps asin within its domain when the ring is too
// small for the spacing.
double SatelliteGeometry::stepDegrees(double orbit2, double rootChord) {
    if (!(orbit2 > 0)) return 0;
    double s = std::min(spacingEase * rootChord / (2 * orbit2), 0.99);
    return layoutmath::degrees(2 * std::asin(s));
}

std::vector<double> SatelliteGeometry::angles(int count, double baseDeg, double orbit2,
                                              double rootChord) {
    std::vector<double> out;
    angles(count, baseDeg, orbit2, rootChord, out);
    return out;
}

void SatelliteGeometry::angles(int count, double baseDeg, double orbit2, double rootChord,
                               std::vector<double>& out) {
    out.clear();
    if (count <= 0) return;
    double step = stepDegrees(orbit2, rootChord);
    out.reserve(static_cast<std::size_t>(count));
    // Base 90 with three petals and a step of 30 gives 60, 90 and 120.
    for (int i = 0; i < count; ++i) out.push_back(baseDeg + step * (count - 1) * -0.5 + step * i);
}

std::vector<double> SatelliteGeometry::centeredOffsets(int /*count*/) {
    return {kCenteredOffsets.begin(), kCenteredOffsets.end()};
}

std::vector<double> SatelliteGeometry::centeredPetalAngles(int count, double folderAngleDeg) {
    std::vector<double> out;
    centeredPetalAngles(count, folderAngleDeg, out);
    return out;
}

void SatelliteGeometry::centeredPetalAngles(int /*count*/, double folderAngleDeg,
                                            std::vector<double>& out) {
    out.clear();
    out.reserve(kCenteredOffsets.size());
    for (double offset : kCenteredOffsets) out.push_back(folderAngleDeg + offset);
}

double SatelliteGeometry::centeredRadius(double orbit, double pillSize) {
    // Seats 45° apart then stand at least 1.28 pill sizes from each other: a pill of 60 needs a
    // radius of about 100.3, so an orbit of 90 is raised and one of 120 is kept.
    return std::max(orbit, 1.28 * pillSize / kChord45);
}

double SatelliteGeometry::centeredPullOutMax(double pillSize) {
    return 0.9 * pillSize;
}

double SatelliteGeometry::centeredMaxReach(double orbit, double pillSize) {
    return pillSize + (orbit + centeredPullOutMax(pillSize) + centeredRadius(orbit, pillSize));
}

double SatelliteGeometry::maxPetalReach(double orbit, double pillSize) {
    return orbit + 1.2 * (orbit2(orbit, pillSize) - orbit) + 0.6 * pillSize;
}

Point SatelliteGeometry::centeredPetalCenter(double angleDeg, Point folderCenter, double orbit) {
    double a = radians(angleDeg);
    return folderCenter + Point(std::cos(a), std::sin(a)) * orbit;
}

double SatelliteGeometry::strandDeg(double folderAngleDeg) {
    return folderAngleDeg + 180;
}

bool SatelliteGeometry::pointsAtStrand(double directionDeg, double strandDeg) {
    // Neither angle has to be wrapped: 350 against 10 differs by 340, which folds to 20 and
    // counts.
    double d = std::fmod(std::fabs(directionDeg - strandDeg), 360.0);
    if (d > 180) d = 360 - d;
    return d <= 22.5;
}

bool SatelliteGeometry::folderTakesAnother(int holding) {
    return holding < centeredMaxItems;
}

double ShelfGeometry::rootAngleDeg(int seat) {
    return 45.0 * seat - 90;
}

double ShelfGeometry::rootShelfRadius(double orbit, double pillSize) {
    return orbit + pillSize + rootShelfExtra;
}

Point ShelfGeometry::rootShelfPoint(double angleDeg, double orbit, double pillSize,
                                    double frameCenter) {
    double a = radians(angleDeg);
    double r = rootShelfRadius(orbit, pillSize);
    return {frameCenter + r * std::cos(a), frameCenter + r * std::sin(a)};
}

namespace {
// The unit direction from `center` to `p` and the distance, floored so a point at the centre
// still gets a (zero) direction.
struct Spoke {
    Point unit;
    double length;
};
Spoke spoke(Point p, Point center) {
    Point v = p - center;
    // The floor avoids dividing by zero; at the centre the unit is zero, so ridePoint returns main
    // itself.
    double l = std::max(v.length(), 0.001);
    return {v / l, l};
}
}  // namespace

Point ShelfGeometry::ridePoint(Point main, Point center, double pillSize) {
    return main + spoke(main, center).unit * (pillSize + rootShelfExtra);
}

Point ShelfGeometry::partnerSpot(Point held, bool heldIsMain, Point center, double pillSize) {
    Spoke s = spoke(held, center);
    double gap = pillSize + rootShelfExtra;
    if (heldIsMain) return held + s.unit * gap;
    // The floor of 1 stops the main from crossing the centre: with a gap of 90, an alternate held
    // at 210 puts it at 120, and one held at 50 puts it at 1.
    return center + s.unit * std::max(s.length - gap, 1.0);
}

Point StrandAim::point(Point pillCenter, Point origin, double pillHalf, bool isCircle, Ring ring) {
    if (ring != Ring::bloom || isCircle) return pillCenter;
    Point v = pillCenter - origin;
    double l = v.length();
    if (!(l > 0.001)) return pillCenter;
    // A half size of 30 moves the end 12 points toward the origin; at 18 or less it stays at the
    // centre.
    return pillCenter - v * (std::max(pillHalf - edgeInset, 0.0) / l);
}

bool StrandAim::mutedByGlide(bool gooMuted, bool aimsOpenFolder) {
    return gooMuted && !aimsOpenFolder;
}

}  // namespace kestramond
