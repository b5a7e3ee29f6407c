#pragma once

#include <optional>
#include <span>

#include "Platform/geometry/Point.h"

namespace kestramond {

// Notices two fingers turning on the trackpad like a coin being twisted, and fires once per pair
// of fingers when the turn is large enough.
class CoinTwist {
public:
    // One touching contact of a frame, in normalised pad coordinates (0…1 on each axis).
    struct Contact {
        int id = 0;
        platform::Point pos;
    };

    static constexpr double flipDegrees = 35;
    static constexpr double minTravel = 0.03;  // each finger, in pad units
    // The pad's width over its height, applied to horizontal differences so that angles are
    // true on the physical pad.
    static constexpr double padAspect = 1.6;

    CoinTwist() = default;

    // Feeds the touching contacts of one frame; true on the frame on which the twist fires.
    bool feed(std::span<const Contact> contacts);

private:
    struct Pair {
        int a = 0;
        int b = 0;
    };
    struct Positions {
        platform::Point a;
        platform::Point b;
    };

    std::optional<Pair> pair_;
    double startAngle_ = 0;
    Positions startPos_;
    bool fired_ = false;
};

}  // namespace kestramond
