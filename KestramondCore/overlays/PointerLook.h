#pragma once

// How the program's own pointer is drawn: every shape is one point in the same eight-value space
// (so a change of shape morphs continuously), plus the drawn pointer's timing and shadow, and the
// small badge drawn beside a pointer glyph. Pure; any thread.

#include "KestramondCore/overlays/PointerShape.h"
#include "Platform/geometry/Rect.h"

namespace kestramond {

struct PointerLook {
    // Points and degrees, in a y-down view.
    struct Params {
        double disc = 0;       // radius of the central disc; none unless above 0.2
        double barLen = 0;     // none unless above 0.5
        double barThick = 0;   // also each cap's width; none unless above 0.2
        double barAngle = 0;   // degrees from the horizontal, toward +y
        double barOffset = 0;  // shift of the bar's centre along its own axis
        double serif = 0;      // half-length of the end caps; none unless above 0.2
        double arrow = 0;      // arrowhead size; none unless above 0.2
        double slash = 0;      // 0 to 1
        bool operator==(const Params&) const = default;
    };

    static constexpr double panel = 44;
    static constexpr double dotDiameter = 18;
    static constexpr double morphDuration = 0.12;
    static constexpr double pressScale = 0.8;
    static constexpr double pressDuration = 0.06;
    static constexpr double releaseResponse = 0.22;
    static constexpr double releaseDamping = 0.55;
    static constexpr double shadowOpacity = 0.35;
    static constexpr double shadowRadius = 2;
    static constexpr double shadowY = 1;

    static Params params(PointerShape shape);
};

struct PointerBadge {
    static constexpr double side = 18;
    static constexpr double gap = 3;
    static constexpr double symbol = 10;

    // Given a glyph's ink box (y down): the square just right of the ink, its centre 2 pt above
    // the ink's bottom.
    static platform::Rect frame(const platform::Rect& ink);
};

}  // namespace kestramond
