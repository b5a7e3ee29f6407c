#pragma once

// A burst of confetti: a reproducible set of paper pieces made from a seed, and where any piece
// is, how it is turned and how opaque it is at any time (a closed form of the time, so a frame
// computes every piece from scratch). The drawing space is y down. Pure; any thread.

#include <cstdint>
#include <vector>

#include "Platform/geometry/Point.h"

namespace kestramond {

struct ConfettiBurst {
    static constexpr double duration = 1.4;
    static constexpr int count = 96;
    static constexpr double gravity = 260;
    static constexpr double drag = 2.4;
    static constexpr double minSpeed = 300;
    static constexpr double maxSpeed = 680;
    // No piece ever gets farther than this from the burst point.
    static constexpr double reach = maxSpeed / drag + gravity * duration * duration / 2;

    struct Piece {
        double angle = 0;  // radians; -pi/2 is straight up
        double speed = 0;  // pt/s
        double spin = 0;   // rad/s
        double size = 0;   // pt
        int colour = 0;    // palette index, 0 to 6
        bool round = false;
        bool operator==(const Piece&) const = default;
    };

    struct State {
        platform::Point offset;
        double rotation = 0;
        double alpha = 0;
    };

    // The same seed and count always give the same pieces; none for a count of 0 or less.
    static std::vector<Piece> pieces(std::uint64_t seed, int count);
    static State state(const Piece& piece, double t);
};

}  // namespace kestramond
