#pragma once

// The four corners of the primary screen a dial can be parked in, with the raw value a pill's
// `dialCorner` stores, and the geometry of a parked face: its centre on the corner point, its
// hit test, the radius multiples it grows through, where its reading sits, the rotation that
// turns it toward the screen, and scroll travel to whole notches. Pure rules.

#include <array>
#include <optional>
#include <string_view>

#include "Platform/geometry/Point.h"
#include "Platform/geometry/Rect.h"

namespace kestramond {

struct CornerDial {
    enum class Corner { topLeft, topRight, bottomLeft, bottomRight };

    static constexpr std::array<Corner, 4> allCases{Corner::topLeft, Corner::topRight,
                                                    Corner::bottomLeft, Corner::bottomRight};

    // Radius multiples of a parked face.
    struct Size {
        static constexpr double parked = 1;
        static constexpr double turning = 3;
    };

    static constexpr double reach = 28;
    static constexpr double readingOut = 0.42;
    static constexpr double readingOutIdle = 0.44;
    static constexpr double reading = 0.21;
    static constexpr double readingIdle = 0.15;
    static constexpr double inwardStep = 0.7071068;
    static constexpr double pointsPerNotch = 18;
    static constexpr double momentumWeight = 0.3;
    static constexpr double detentGap = 0.055;

    static std::string_view rawValue(Corner corner);
    static std::optional<Corner> fromRawValue(std::string_view raw);
    static std::string_view title(Corner corner);
    // From the corner toward the middle of the screen, y downward, in unit steps.
    static platform::Point inward(Corner corner);
    static double markerDegrees(Corner corner);
    // What a parked face's drawn turn is multiplied by for a notch; the target's step is not.
    static double rimSign(Corner corner);
    static std::string_view turnGlyph(Corner corner, bool raising);

    static double radius(double unit, double mult, double cut) {
        return unit * mult + (cut > 0 ? cut : 0);
    }
    // The corner point of `area` (y upward); the radius does not move it.
    static platform::Point centre(Corner corner, const platform::Rect& area, double radius);
    static bool isOn(platform::Point point, platform::Point centre, double radius, double reach);
    static double handDelta(double delta, bool naturalScrolling) {
        return naturalScrolling ? -delta : delta;
    }

    struct Notches {
        int steps = 0;
        double carry = 0;
        bool operator==(const Notches&) const = default;
    };
    // Whole notches of 18 points (toward zero) and the travel left over; a travel that is not
    // finite makes none.
    static Notches notches(double travel);

    // The reading's offset from the face's centre, in face radii.
    static platform::Point readingOffset(Corner corner, bool awake);
};

}  // namespace kestramond
