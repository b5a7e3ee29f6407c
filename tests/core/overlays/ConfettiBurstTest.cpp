#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "KestramondCore/overlays/ConfettiBurst.h"

namespace kestramond {
namespace {

using Piece = ConfettiBurst::Piece;

// This test verifies the generator: a seed gives the same pieces every time, each piece takes
// seven draws (so the first pieces of a longer burst are the shorter burst), no count gives
// nothing, and a large burst is about three quarters upward and 30 % round, within the ranges.
TEST(ConfettiBurst, PiecesAreReproducibleAndInRange) {
    EXPECT_TRUE(ConfettiBurst::pieces(42, 0).empty());
    EXPECT_TRUE(ConfettiBurst::pieces(42, -3).empty());
    const auto a = ConfettiBurst::pieces(42, 96);
    ASSERT_EQ(a.size(), 96u);
    EXPECT_EQ(a, ConfettiBurst::pieces(42, 96));
    const auto head = ConfettiBurst::pieces(42, 10);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), a.begin()));
    EXPECT_NE(a, ConfettiBurst::pieces(43, 96));

    // The first piece of seed 0, by hand: state = increment, then one step per draw.
    const std::uint64_t m = 6364136223846793005ull, c = 1442695040888963407ull;
    std::uint64_t s = 0 * m + c;
    double u[7];
    for (double& v : u) {
        s = s * m + c;
        v = static_cast<double>((s >> 33) % 1000000) / 1e6;
    }
    const Piece first = ConfettiBurst::pieces(0, 1).front();
    EXPECT_DOUBLE_EQ(first.speed, 300 + u[2] * 380);
    EXPECT_DOUBLE_EQ(first.spin, (u[3] - 0.5) * 22);
    EXPECT_DOUBLE_EQ(first.size, u[4] * 7 + 6);
    EXPECT_EQ(first.colour, static_cast<int>(u[5] * 7));
    EXPECT_EQ(first.round, u[6] < 0.3);

    const auto many = ConfettiBurst::pieces(7, 4000);
    int up = 0, round = 0;
    for (const Piece& p : many) {
        // Cone pieces have negative angles within 1.1 rad of straight up; the others 0 to 2 pi.
        if (p.angle < 0) {
            ++up;
            EXPECT_LE(std::abs(p.angle + std::numbers::pi / 2), 1.1 + 1e-9);
        }
        if (p.round) ++round;
        EXPECT_GE(p.speed, 300);
        EXPECT_LT(p.speed, 680);
        EXPECT_GE(p.size, 6);
        EXPECT_LT(p.size, 13);
        EXPECT_GE(p.colour, 0);
        EXPECT_LE(p.colour, 6);
        EXPECT_LE(std::abs(p.spin), 11);
    }
    EXPECT_NEAR(up / 4000.0, 0.75, 0.03);
    EXPECT_NEAR(round / 4000.0, 0.3, 0.03);
}

// This test verifies a piece's course: at rest at the start, the fade from 0.868 s to 1.4 s,
// frozen and invisible afterwards, negative times as at zero, and a straight-up piece rising and
// falling back on its vertical line.
TEST(ConfettiBurst, StateFollowsTheClosedForm) {
    const Piece up{-std::numbers::pi / 2, 300, 4, 8, 0, false};
    struct Case {
        double t, alpha;
    };
    const Case cases[] = {{-1, 1}, {0, 1}, {0.5, 1}, {0.868, 1}, {1.134, 0.5}, {1.4, 0}, {3, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        const auto s = ConfettiBurst::state(up, c.t);
        EXPECT_NEAR(s.alpha, c.alpha, 1e-9);
        const double cl = std::clamp(c.t, 0.0, 1.4);
        const double k = (1 - std::exp(-2.4 * cl)) / 2.4;
        EXPECT_NEAR(s.offset.x, 0, 1e-9);
        EXPECT_NEAR(s.offset.y, -300 * k + 130 * cl * cl, 1e-9);
        EXPECT_NEAR(s.rotation, 4 * cl, 1e-12);
    }
    EXPECT_LT(ConfettiBurst::state(up, 0.3).offset.y, ConfettiBurst::state(up, 0.1).offset.y);
    EXPECT_GT(ConfettiBurst::state(up, 1.4).offset.y, ConfettiBurst::state(up, 0.8).offset.y)
        << "falls back";
    EXPECT_NEAR(ConfettiBurst::reach, 538.1333, 1e-3);
    for (const Piece& p : ConfettiBurst::pieces(9, 500))
        for (double t : {0.2, 0.7, 1.4}) {
            const auto o = ConfettiBurst::state(p, t).offset;
            EXPECT_LE(std::hypot(o.x, o.y), ConfettiBurst::reach);
        }
}

}  // namespace
}  // namespace kestramond
