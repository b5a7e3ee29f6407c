#pragma once

#include <vector>

#include "Platform/geometry/Point.h"

namespace kestramond {

// Where a folder's petals sit. A centred satellite seats them around the folder itself on seven
// fixed seats 45° apart; an arc satellite spreads them on a second ring (`orbit2`) outside the
// root ring. Angles in degrees, lengths in points.
struct SatelliteGeometry {
    static constexpr int centeredMaxItems = 7;
    static constexpr double centeredStepDeg = 45;
    static constexpr double spacingEase = 1.1;

    static double orbit2(double orbit, double pillSize);
    // Neighbouring arc petals stand 1.1 root chords apart; a ring without radius gives 0.
    static double stepDegrees(double orbit2, double rootChord);
    // `count` arc angles centred on `baseDeg`, ascending.
    static std::vector<double> angles(int count, double baseDeg, double orbit2, double rootChord);
    static void angles(int count, double baseDeg, double orbit2, double rootChord,
                       std::vector<double>& out);
    // Always the seven offsets −135…135; the count neither trims nor selects.
    static std::vector<double> centeredOffsets(int count);
    static std::vector<double> centeredPetalAngles(int count, double folderAngleDeg);
    static void centeredPetalAngles(int count, double folderAngleDeg, std::vector<double>& out);
    static double centeredRadius(double orbit, double pillSize);
    static double centeredPullOutMax(double pillSize);
    static double centeredMaxReach(double orbit, double pillSize);
    static double maxPetalReach(double orbit, double pillSize);
    static platform::Point centeredPetalCenter(double angleDeg, platform::Point folderCenter,
                                               double orbit);
    // The direction from a folder back toward the hub; not wrapped.
    static double strandDeg(double folderAngleDeg);
    static bool pointsAtStrand(double directionDeg, double strandDeg);
    static bool folderTakesAnother(int holding);
};

// The outer shelf where a pill's alternate rides one pill size plus 30 points beyond its main.
struct ShelfGeometry {
    static constexpr double rootShelfExtra = 30;

    // Seat 0 straight up, seats turning clockwise in the ring view.
    static double rootAngleDeg(int seat);
    static double rootShelfRadius(double orbit, double pillSize);
    // `frameCenter` is the one coordinate of a square frame's centre, used for x and y.
    static platform::Point rootShelfPoint(double angleDeg, double orbit, double pillSize,
                                          double frameCenter);
    static platform::Point ridePoint(platform::Point main, platform::Point center, double pillSize);
    static platform::Point partnerSpot(platform::Point held, bool heldIsMain,
                                       platform::Point center, double pillSize);
};

// Where a goo strand meets a pill.
struct StrandAim {
    enum class Ring { root, bloom };
    static constexpr double edgeInset = 18;

    static platform::Point point(platform::Point pillCenter, platform::Point origin,
                                 double pillHalf, bool isCircle, Ring ring);
    static bool mutedByGlide(bool gooMuted, bool aimsOpenFolder);
};

// Arrange mode's edit and delete badges over a pill.
struct EditBadgeGeometry {
    static constexpr double cornerX = 0.42;
    static constexpr double cornerY = 0.42;
    static constexpr double stackGap = 26;
    static constexpr double hitRadius = 18;
};

}  // namespace kestramond
