#pragma once

#include <optional>

#include "KestramondCore/layout/FlipSpring.h"
#include "KestramondCore/layout/Homography.h"
#include "Platform/geometry/Point.h"

namespace kestramond {

// One frame of the coin flip between a pill's main face and its alternate.
struct FlipFrame {
    double degrees = 0;         // about the vertical axis: 0 main, 180 alternate
    double radiusFraction = 0;  // how far the body has morphed toward the alternate's shape
    bool showsAlternate = false;
    bool isTurning = false;
    double counterTurn = 0;  // 0 or 180: turns the face content back once seen from behind

    double strandShown() const;
    bool midTurn() const;
    // The width a flat flip squeezes the pill to.
    double widthScale() const;

    bool operator==(const FlipFrame&) const = default;
};

// The rules of the coin flip that shows a pill's alternate while the alternate key is held or
// locked.
struct AltFlip {
    struct Band {
        double lower = 0;
        double upper = 0;
    };

    static constexpr bool folderOpenEnds = true;
    static constexpr double aloneGrace = 0.18;
    static constexpr double response = 0.2;
    static constexpr double damping = 1;
    static constexpr double halfTurn = 180;
    static constexpr double faceSwap = 0.5;
    static constexpr Band midTurnBand{0.15, 0.85};
    static constexpr double strandHoldsUntil = 0.1;
    static constexpr double strandGoneAt = 0.35;
    static constexpr Axis3 axis{0, 1, 0};

    static bool engaged(bool held, bool locked);
    static bool releaseIsTap(std::optional<double> heldFor, bool chorded);
    // Full near either end of the flip, gone in its middle, a reversed smoothstep between.
    static double strandShown(double t);
    static bool altInRow(bool hasAlt, std::optional<int> altSlot, std::optional<int> rowSlot);
    static bool firedShowsAlternate(bool sideUp, bool altInRow);
    static FlipFrame frame(const FlipSpring& spring);
    static FlipFrame resting(bool alternate);
    static bool bodyMirrored(const FlipFrame& frame);
    static double radius(const FlipFrame& frame, double from, double to);
    static double folderRadius(double pillSize);
};

// The reveal that brings alternates out from behind their mains onto the shelf in edit and
// arrange mode, and folds them home again.
struct AltStepsOut {
    static constexpr double foldSeconds = 0.22;

    static bool seatShowsAlternate(bool revealed, bool arranging, bool layerShowsAlternate);
    static bool seatWearsMain(bool revealed, bool arranging);
    static bool ridesOnTop(bool layerShowsAlternate);
    static double fold(double from, double elapsed);
    static bool foldLanded(double elapsed);
};

struct AltRevealLayer {
    static constexpr double behindZ = -1;

    static bool behindMains(double t);
    static bool behindMains(double t, double rootOut);
    static bool behindMains(double t, double rootOut, bool folderOpen);
    static double out(bool onRoot, bool folderOpen, double rootOut, double t);
    static double depth(bool revealing, std::optional<double> raisedTo);
    // The alternates start to come out once the mains have arrived.
    static bool mainsArrived(double bodyT, bool folderOpen, double folderOpenT, bool folderClosing);
    static platform::Point slid(platform::Point base, platform::Point seat, platform::Point shelf,
                                double out);
};

}  // namespace kestramond
