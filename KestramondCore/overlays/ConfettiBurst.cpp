/*
 * Generates confetti pieces from a seeded number sequence and computes each piece's position, turn
 * and opacity directly from the time, with no state kept between frames.
 */
#include "KestramondCore/overlays/ConfettiBurst.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kestramond {

namespace {

// Knuth's MMIX linear congruential generator, modulo 2^64.
constexpr std::uint64_t kConfettiMultiplier = 6364136223846793005ull;
constexpr std::uint64_t kConfettiIncrement = 1442695040888963407ull;
// Pieces are opaque up to this time in seconds, then fade linearly until `duration`: at 1.134 s
// alpha is 0.5.
constexpr double kConfettiFadeStart = 0.868;

}  // namespace

std::vector<ConfettiBurst::Piece> ConfettiBurst::pieces(std::uint64_t seed, int count) {
    std::vector<Piece> out;
    if (count <= 0) return out;
    out.reserve(static_cast<std::size_t>(count));
    std::uint64_t state = seed * kConfettiMultiplier + kConfettiIncrement;
    // Unsigned overflow supplies the modulo 2^64. Only the upper 31 bits are used, since the low
    // bits of such a generator repeat quickly. Results run from 0 to 0.999999.
    auto draw = [&state] {
        state = state * kConfettiMultiplier + kConfettiIncrement;
        return static_cast<double>((state >> 33) % 1000000) / 1000000.0;
    };
    for (int i = 0; i < count; ++i) {
        // Separate declarators fix the order of the draws; changing it would change the pieces a
        // seed gives.
        const double u1 = draw(), u2 = draw(), u3 = draw(), u4 = draw(), u5 = draw(), u6 = draw(),
                     u7 = draw();
        Piece p;
        // About three quarters fly within 1.1 rad of straight up, the rest in any direction.
        p.angle = u1 < 0.75 ? (u2 - 0.5) * 2.2 - std::numbers::pi / 2 : u2 * 2 * std::numbers::pi;
        p.speed = minSpeed + u3 * (maxSpeed - minSpeed);
        p.spin = (u4 - 0.5) * 22;
        p.size = u5 * 7 + 6;
        p.colour = static_cast<int>(u6 * 7);
        p.round = u7 < 0.3;
        out.push_back(p);
    }
    return out;
}

ConfettiBurst::State ConfettiBurst::state(const Piece& piece, double t) {
    const double c = std::clamp(t, 0.0, duration);
    // The integral of exp(-drag * t), so the launch distance levels off at speed / drag.
    const double k = (1 - std::exp(-drag * c)) / drag;
    State s;
    s.offset = {piece.speed * std::cos(piece.angle) * k,
                piece.speed * std::sin(piece.angle) * k + gravity / 2 * c * c};
    s.rotation = piece.spin * c;
    if (t >= duration)
        s.alpha = 0;
    else if (c <= kConfettiFadeStart)
        s.alpha = 1;
    else
        s.alpha = std::max(0.0, 1 - (c - kConfettiFadeStart) / (duration - kConfettiFadeStart));
    return s;
}

}  // namespace kestramond
