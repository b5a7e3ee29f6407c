/*
 * Checks where the folder and its petals are drawn for a given fan state. Layout first finds the
 * frame, then gives each row a rest point, moves it by confirm, carry and charge, and finally
 * draws it part of the way between the anchor and its target. The phase decides which progress
 * value is used and where the anchor lies. Hit testing and lookup then work on the finished
 * picture. The tests begin from one shared, fully open fan and change only the fields they need.
 */
#include "KestramondCore/layout/FanLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>

#include "KestramondCore/layout/SatelliteGeometry.h"
#include "tests/core/layout/LayoutTestSupport.h"

namespace kestramond {
namespace {

using platform::Point;
using platform::Size;
using testing::near;
using testing::pillId;
using Phase = FanState::Phase;

// A centred fan on a folder resting at (100, 0) of a ring of radius 100: its frame circle has
// radius 100 around the folder, so seat 3 (angle 0) is at (200, 0), seat 1 at (100, -100) and
// seat 5 at (100, 100).
FanState centredFan() {
    FanState s;
    s.style = FanStyle::centered;
    s.folderDeg = 0;
    s.folderSeat = {100, 0};
    s.orbit = 100;
    s.pillSize = 40;
    // The distance between neighbours when eight seats share a ring of radius 100, about 76.5.
    // Only the arc style uses it for its step.
    s.rootChord = 2 * 100 * std::sin(std::numbers::pi / 8);
    s.count = 3;
    // The seats are deliberately sparse, so an index into the petals differs from the seat number:
    // petals[1] is the one in seat 3.
    s.rows = {{pillId(1), 1}, {pillId(2), 3}, {pillId(3), 5}};
    s.openT = 1;
    s.closeT = 1;
    s.folderEmerged = 1;
    return s;
}

// The folder is drawn halfway along its glide, 100 + 0.5 * 30 = 115, but the frame is already
// centred at the end of it, 130. Petals can thus aim at final seats while the folder is still
// moving.
TEST(FanLayout, NoRowsStillGiveFrameAndFolder) {
    FanState s = centredFan();
    s.rows.clear();
    s.pullOut = Point(130, 0);
    s.openT = 0.5;
    const FanPicture p = FanLayout::place(s);
    EXPECT_TRUE(p.petals.empty());
    EXPECT_TRUE(near(p.folderDrawn, {115, 0}));
    EXPECT_TRUE(near(p.anchor, {115, 0}));
    EXPECT_EQ(p.frame.center, Point(130, 0));
    EXPECT_EQ(p.frame.seatAngles.size(), 7u);
}

TEST(FanLayout, ArcSeatsSpreadAroundTheFolderAngle) {
    FanState s = centredFan();
    s.style = FanStyle::arc;
    s.folderDeg = 90;
    s.folderSeat = {0, 100};
    s.rows = {{pillId(1), 0}, {pillId(2), 1}};

    // The seats come from the count and not from the number of rows, so two rows with a count of
    // zero both land on the arc's centre.
    s.count = 0;
    for (const auto& petal : FanLayout::place(s).petals)
        EXPECT_EQ(petal.rest, Point()) << "no seats";

    s.count = 1;
    s.rows = {{pillId(1), 0}};
    EXPECT_TRUE(near(FanLayout::place(s).petals[0].rest, {0, 200}));

    s.count = 2;
    s.rows = {{pillId(1), 0}, {pillId(2), 1}};
    // Two seats straddle the folder's angle, each half a step away. The step is measured at radius
    // 200, twice the orbit, where the petals sit.
    const double half =
        SatelliteGeometry::stepDegrees(200, s.rootChord) / 2 * std::numbers::pi / 180;
    const auto petals = FanLayout::place(s).petals;
    EXPECT_TRUE(near(petals[0].rest, {200 * std::cos(std::numbers::pi / 2 - half),
                                      200 * std::sin(std::numbers::pi / 2 - half)}));
    EXPECT_TRUE(near(petals[1].rest, {200 * std::cos(std::numbers::pi / 2 + half),
                                      200 * std::sin(std::numbers::pi / 2 + half)}));
}

// Both ends of the range are covered, -1 and 7, with seats 0 to 6 being valid. Such a petal rests
// on the folder itself. The carry still applies, and shifts the target while leaving home alone.
TEST(FanLayout, SeatOutsideTheFrameSitsAtItsCentre) {
    FanState s = centredFan();
    s.rows = {{pillId(1), -1}, {pillId(2), 7}};
    s.carry = {{pillId(2), {3, 4}}};
    const auto petals = FanLayout::place(s).petals;
    EXPECT_TRUE(near(petals[0].rest, {100, 0}));
    EXPECT_TRUE(near(petals[0].target, {100, 0}));
    EXPECT_TRUE(near(petals[1].home, {100, 0}));
    EXPECT_TRUE(near(petals[1].target, {103, 4}));
}

// The drawn point is folder + openT * (target - folder) with no clamping, so 1.1 gives 100 + 110 =
// 210 and -0.2 gives 80. This lets a spring overshoot on screen. The strand keeps aiming at the
// final target throughout.
TEST(FanLayout, OpenPetalsGrowOutOfTheFolder) {
    struct Case {
        std::string name;
        double openT;
        Point expected;  // the seat-3 petal, target (200, 0), growing from the folder at (100, 0)
    };
    const Case cases[] = {
        {"closed", 0, {100, 0}},         {"half open", 0.5, {150, 0}},        {"open", 1, {200, 0}},
        {"overshooting", 1.1, {210, 0}}, {"before the start", -0.2, {80, 0}},
    };
    for (const auto& c : cases) {
        FanState s = centredFan();
        s.openT = c.openT;
        const FanPicture p = FanLayout::place(s);
        EXPECT_TRUE(near(p.petals[1].drawn, c.expected)) << c.name;
        EXPECT_TRUE(near(p.petals[1].strandTarget, {200, 0})) << c.name;
        EXPECT_EQ(p.anchor, p.folderDrawn) << c.name;
    }
}

// Closing progress runs from 1, fully out, down to 0, and unlike opening it is held at zero from
// below. Petals fold toward the anchor, which is the folder seat scaled by how far the folder has
// emerged from the hub. With that at 0 and progress 0.5, the petal is halfway between (0, 0) and
// (200, 0). The folder is still drawn at its seat.
TEST(FanLayout, ClosingPetalsFoldTowardTheEmergingFolder) {
    struct Case {
        std::string name;
        double closeT, folderEmerged;
        bool firedLive;
        Point expected;  // the seat-3 petal, target (200, 0)
        Point anchor;
    };
    const Case cases[] = {
        {"below zero counts as zero", -0.2, 1, false, {100, 0}, {100, 0}},
        {"half way", 0.5, 1, false, {150, 0}, {100, 0}},
        {"at its target", 1, 1, false, {200, 0}, {100, 0}},
        {"a folder folded into the hub", 0.5, 0, false, {100, 0}, {0, 0}},
        {"the fired petal stays out", -0.2, 0.5, true, {200 + 34, 0}, {50, 0}},
    };
    for (const auto& c : cases) {
        FanState s = centredFan();
        s.phase = Phase::closing;
        s.closeT = c.closeT;
        s.folderEmerged = c.folderEmerged;
        // A fired petal is exempt from folding. It stays at its target and adds the fire movement
        // of 34, even with closing progress below zero.
        if (c.firedLive) {
            s.reaction.firedID = pillId(2);
            s.reaction.pulse = 0.5;
        }
        const FanPicture p = FanLayout::place(s);
        EXPECT_TRUE(near(p.petals[1].drawn, c.expected)) << c.name;
        EXPECT_TRUE(near(p.anchor, c.anchor)) << c.name;
        EXPECT_TRUE(near(p.folderDrawn, {100, 0})) << c.name;
        EXPECT_TRUE(near(p.petals[1].strandTarget, {200, 0})) << c.name;
    }
}

// A full confirm moves the petal 34 straight away from the folder, here upward from -100 to -134.
// It changes home and leaves rest alone. Once closing starts the slide is dropped.
TEST(FanLayout, ConfirmSlidesAnOpenPetalOutOnly) {
    FanState s = centredFan();
    s.confirm = FanConfirm{pillId(1), 1};
    const FanPlaced open = FanLayout::place(s).petals[0];
    EXPECT_TRUE(near(open.rest, {100, -100}));
    EXPECT_TRUE(near(open.home, {100, -134}));
    EXPECT_TRUE(near(open.drawn, {100, -134}));

    s.phase = Phase::closing;
    const FanPlaced closing = FanLayout::place(s).petals[0];
    EXPECT_TRUE(near(closing.home, {100, -100}));
    EXPECT_TRUE(near(closing.drawn, {100, -100}));
}

TEST(FanLayout, FolderDrawnFollowsTearThenCarryThenPullOut) {
    struct Case {
        std::string name;
        Phase phase;
        std::optional<FanTear> tear;
        std::optional<Point> folderCarry;
        std::optional<Point> pullOut;
        Point expected;
    };
    const Case cases[] = {
        {"at its seat", Phase::open, {}, {}, {}, {100, 0}},
        {"torn at the start, drifting",
         Phase::open,
         FanTear{{300, 0}, 0, {4, 0}},
         Point(10, 0),
         Point(130, 0),
         {104, 0}},
        {"torn half way", Phase::open, FanTear{{300, 0}, 0.5, {}}, {}, {}, {200, 0}},
        {"zero carry lets the pull-out glide",
         Phase::open,
         {},
         Point(0, 0),
         Point(130, 0),
         {115, 0}},
        {"carry beats the pull-out", Phase::open, {}, Point(10, 0), Point(130, 0), {110, 0}},
        {"closing glides by the close progress", Phase::closing, {}, {}, Point(130, 0), {124, 0}},
    };
    for (const auto& c : cases) {
        FanState s = centredFan();
        s.phase = c.phase;
        // The two progress values differ so that the result reveals which was used: 100 + 30 * 0.5
        // = 115 when open, 100 + 30 * 0.8 = 124 when closing.
        s.openT = 0.5;
        s.closeT = 0.8;
        s.tear = c.tear;
        s.folderCarry = c.folderCarry;
        s.pullOut = c.pullOut;
        EXPECT_TRUE(near(FanLayout::folderDrawn(s), c.expected)) << c.name;
    }
}

TEST(FanLayout, TornFolderTakesItsFanAlong) {
    FanState s = centredFan();
    // The centred frame follows the drawn folder, so the drift of 4 also reaches the seats: seat 3
    // moves from 200 to 204.
    s.tear = FanTear{{300, 0}, 0, {4, 0}};
    const FanPicture p = FanLayout::place(s);
    EXPECT_TRUE(near(p.folderDrawn, {104, 0}));
    EXPECT_TRUE(near(p.frame.center, {104, 0}));
    EXPECT_TRUE(near(p.petals[1].rest, {204, 0}));

    // An arc fan keeps the hub as its centre and the folder slides toward it.
    s.style = FanStyle::arc;
    // The tear point at 300 is not used by an arc. Half progress takes the folder half of the way
    // from its seat to the hub.
    s.tear = FanTear{{300, 0}, 0.5, {}};
    const FanPicture arc = FanLayout::place(s);
    EXPECT_TRUE(near(arc.folderDrawn, {50, 0}));
    EXPECT_EQ(arc.frame.center, Point());
}

TEST(FanLayout, ArmedPetalWobblesItsStrandButTheFireReactionDoesNot) {
    FanState s = centredFan();
    s.reaction.armedID = pillId(2);
    s.reaction.charge = {1, 0, 100};
    s.reaction.firedID = pillId(3);
    s.reaction.pulse = 0.5;
    const FanPicture p = FanLayout::place(s);
    // The offset is computed from the folder's position and not from the hub, since that is where
    // this petal's strand starts.
    const Size charge = RingLayout::chargeOffset(s.reaction, pillId(2), {100, 0}, {200, 0});
    EXPECT_GT(charge.width, 20);  // pulled outward along the spoke from the folder
    EXPECT_TRUE(near(p.petals[1].strandTarget, {200 + charge.width, charge.height}));
    EXPECT_TRUE(near(p.petals[1].drawn, {200 + charge.width, charge.height}));
    // The fired petal at (100, 100) moves 34 points out from the folder; its strand stays.
    EXPECT_TRUE(near(p.petals[2].drawn, {100, 134}));
    EXPECT_TRUE(near(p.petals[2].strandTarget, {100, 100}));
}

TEST(FanPicture, HitTestPrefersTheLowestSeatAndUsesSeatPoints) {
    FanPicture p;
    auto placed = [](std::uint8_t id, int seat, Point rest, Point drawn) {
        // Rest, home, target and strand target share one point, and only the drawn point differs,
        // which lets petal 4 show which position the hit test reads.
        return FanPlaced{pillId(id), seat, rest, rest, rest, drawn, rest};
    };
    p.petals = {placed(1, 3, {10, 0}, {10, 0}), placed(2, 1, {0, 10}, {0, 10}),
                placed(3, 1, {-10, 0}, {-10, 0}), placed(4, 0, {300, 0}, {0, 0})};
    // Petals 1, 2 and 3 are each 10 away, within the reach of 12. Petal 4 has the lowest seat and
    // is drawn right at the tested point, so it would win if drawn positions counted.
    EXPECT_EQ(p.petalHit({0, 0}, 12)->id,
              pillId(2));  // seats 3 and 1 in reach, equal seats keep order
    EXPECT_EQ(p.petalHit({10, 0}, 5)->id, pillId(1));
    EXPECT_EQ(p.petalHit({10, 0}, 0)->id, pillId(1));  // on the seat point exactly
    EXPECT_FALSE(p.petalHit({150, 0}, 20));  // petal 4 is drawn nowhere near its seat point
    EXPECT_FALSE(FanPicture{}.petalHit({0, 0}, 100));
}

// Ids are not required to be unique among the rows. With a duplicate, the earlier row is returned,
// and an unknown id gives an empty result.
TEST(FanPicture, PetalByIdReturnsTheFirstInRowOrder) {
    FanState s = centredFan();
    s.rows = {{pillId(1), 1}, {pillId(1), 3}};
    const FanPicture p = FanLayout::place(s);
    EXPECT_EQ(p.petal(pillId(1))->seat, 1);
    EXPECT_FALSE(p.petal(pillId(9)));
}

TEST(FanLayout, KeptPictureMatchesANewOne) {
    FanState s = centredFan();
    FanPicture kept = FanLayout::place(s);
    s.phase = Phase::closing;
    s.closeT = 0.3;
    // Removing a row makes the new picture shorter than the kept one, so the refill has to drop
    // the third petal as well as update the others.
    s.rows.pop_back();
    FanLayout::place(s, kept);
    EXPECT_EQ(kept, FanLayout::place(s));
}

}  // namespace
}  // namespace kestramond
