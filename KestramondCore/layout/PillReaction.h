#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "Platform/foundation/Coding.h"

namespace kestramond {

// The ring a fired pill sits on.
enum class PillSurface { root, satellite };

// The pill that fired: its surface and its seat index there.
struct FiredPill {
    PillSurface surface = PillSurface::root;
    int index = 0;
    bool operator==(const FiredPill&) const = default;
};

// The fired pill's reaction as curves of its progress t (0 at the fire, 1 at the end): a pull-out
// lead, a wind-up, a quick squash as it is thrown, a recovery that settles slightly enlarged, a
// ring that leaves the pill and fades, and a final fade of the whole reaction.
struct PillReaction {
    static constexpr double duration = 0.7;
    static constexpr double leadEnd = 0.22;
    static constexpr double windUpEnd = 0.34;
    static constexpr double throwEnd = 0.54;
    static constexpr double recoverEnd = 0.76;
    static constexpr double peakScale = 1.1;
    static constexpr double throwLowScale = 0.94;
    static constexpr double settleScale = 1.05;
    static constexpr double ringRelease = 0.18;
    static constexpr double ringReach = 0.85;
    static constexpr double ringWidthMax = 3.4;
    static constexpr double exitStart = 0.78;

    static double pullOut(double t);
    static double easeOut(double x);
    static double easeIn(double x);
    static double throwProgress(double t);
    static double scale(double t);
    static double ringProgress(double t);
    static double ringAlpha(double t);
    static double ringScale(double t);
    static double ringWidth(double t);
    static bool ringVisible(double t);
    static double exitFade(double t);
    // How far from the hub the reaction may paint; the orbit does not enter.
    static double outerEdge(double orbit, double pillSize, double restingReach, double commitArc);
};

// What a fired pill's face shows while its undo window is open.
struct UndoPillFace {
    static constexpr double cancelFaceDelay = 1;

    static bool showsCancel(bool pointerInside, double sinceFire);
    static bool showsTargetApp(bool isKeystroke, bool waitsForKey);
};

}  // namespace kestramond

template <>
struct platform::EnumTable<kestramond::PillSurface> {
    static constexpr std::array entries{
        std::pair{kestramond::PillSurface::root, std::string_view{"root"}},
        std::pair{kestramond::PillSurface::satellite, std::string_view{"satellite"}},
    };
};
