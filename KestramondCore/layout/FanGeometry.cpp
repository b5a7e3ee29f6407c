/*
 * Works out the circle and seat angles of an open fan in coordinates whose origin is the hub.
 * Angles are kept in degrees and turned into radians only when a point is needed. The centred
 * style rings the folder, while the arc style rings the hub on a second orbit and ignores a
 * pull-out point.
 */
#include "KestramondCore/layout/FanGeometry.h"

#include <cmath>

#include "KestramondCore/layout/LayoutMath.h"
#include "KestramondCore/layout/SatelliteGeometry.h"

namespace kestramond {

using platform::Point;

Point FanFrame::seatPoint(int index, std::optional<double> r) const {
    // The sign is tested before the cast, because a negative index would turn into a huge unsigned
    // value.
    if (index < 0 || static_cast<std::size_t>(index) >= seatAngles.size()) return center;
    double a = layoutmath::radians(seatAngles[static_cast<std::size_t>(index)]);
    double len = r.value_or(radius);
    return {center.x + len * std::cos(a), center.y + len * std::sin(a)};
}

FanFrame FanGeometry::frame(FanStyle style, double folderDeg, int count, double orbit,
                            double pillSize, double rootChord, std::optional<Point> pullOut) {
    FanFrame out;
    frame(style, folderDeg, count, orbit, pillSize, rootChord, pullOut, out);
    return out;
}

void FanGeometry::frame(FanStyle style, double folderDeg, int count, double orbit, double pillSize,
                        double rootChord, std::optional<Point> pullOut, FanFrame& out) {
    out.style = style;
    if (style == FanStyle::centered) {
        double a = layoutmath::radians(folderDeg);
        out.center = pullOut.value_or(Point(orbit * std::cos(a), orbit * std::sin(a)));
        out.radius = SatelliteGeometry::centeredRadius(orbit, pillSize);
        SatelliteGeometry::centeredPetalAngles(count, folderDeg, out.seatAngles);
        out.stepDeg = SatelliteGeometry::centeredStepDeg;
        out.strandDeg = SatelliteGeometry::strandDeg(folderDeg);
        return;
    }
    double orbit2 = SatelliteGeometry::orbit2(orbit, pillSize);
    out.center = Point();
    out.radius = orbit2;
    out.stepDeg = SatelliteGeometry::stepDegrees(orbit2, rootChord);
    SatelliteGeometry::angles(count, folderDeg, orbit2, rootChord, out.seatAngles);
    // The output may be a reused frame, so the strand angle of an earlier centred fan has to be
    // cleared here.
    out.strandDeg = std::nullopt;
}

}  // namespace kestramond
