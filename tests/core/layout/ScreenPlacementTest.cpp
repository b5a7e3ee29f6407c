/*
 * Checks where things go on a screen: the free area beside a wall, cards next to a ring, corner
 * overlays, windows moved between displays, and the flip between two coordinate systems. Most
 * functions here take plain numbers and rectangles and depend on nothing else. ScreenSpace is the
 * exception: it keeps one primary height for the whole process, so its tests use a fixture that
 * resets it.
 */
#include "KestramondCore/layout/ScreenPlacement.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/core/layout/LayoutTestSupport.h"

namespace kestramond {
namespace {

using platform::Point;
using platform::Rect;
using testing::near;

const Rect kScreen(0, 0, 1440, 900);

// A wall inside the screen limits the free part to its left, so 1000 gives a centre of 500. A wall
// at or beyond an edge counts as none. On the second display the middle is (1440 + 1940) / 2 =
// 1690, so the wall is in global coordinates.
TEST(ClearZone, FreeCentreLeftOfTheWall) {
    EXPECT_EQ(ClearZone::freeCentre(kScreen, 1000), Point(500, 450));
    EXPECT_EQ(ClearZone::freeCentre(kScreen, -10), Point(720, 450));
    EXPECT_EQ(ClearZone::freeCentre(kScreen, 0), Point(720, 450));
    EXPECT_EQ(ClearZone::freeCentre(kScreen, 2000), Point(720, 450));
    EXPECT_EQ(ClearZone::freeCentre(Rect(1440, 0, 1000, 800), 1940), Point(1690, 400));
}

TEST(ClearZone, FlanksBesideTheRing) {
    const auto f = ClearZone::flank({720, 450}, 150, 40, 224, 264, kScreen, 1440, 16);
    // Both cards keep 203.2 from the hub: 720 - 203.2 - 224 = 292.8 on the left and 720 + 203.2 =
    // 923.2 on the right. They are as tall as the ring, twice 150.
    EXPECT_NEAR(f.left.minX(), 292.8, 1e-9);
    EXPECT_NEAR(f.right.minX(), 923.2, 1e-9);
    EXPECT_EQ(f.left.minY(), 300);
    EXPECT_EQ(f.left.height(), 300);
    EXPECT_EQ(f.left.width(), 224);
    EXPECT_EQ(f.right.width(), 264);
    EXPECT_EQ(f.right.minY(), 300);

    const auto low =
        ClearZone::flank({720, 450}, 150, 40, 224, 264, Rect(0, 0, 1440, 200), 1440, 16);
    // A screen of 200 cannot hold 300, so the height shrinks to 200 less a margin of 16 at both
    // ends.
    EXPECT_EQ(low.left.height(), 168);
    EXPECT_EQ(low.left.minY(), 16);

    // A wall close to the ring pushes the right card left of it; the screen edge holds the left.
    const auto tight = ClearZone::flank({200, 450}, 150, 40, 224, 264, kScreen, 600, 16);
    // Unlimited, the left card would start at 200 - 203.2 - 224 = -227.2, and the right one would
    // end at 667.2, past the wall at 600.
    EXPECT_EQ(tight.left.minX(), 16);
    EXPECT_EQ(tight.right.minX(), 600 - 16 - 264);
}

TEST(ClearZone, BarShiftAndTips) {
    struct Case {
        std::string name;
        double hubX, leftEnd, rightEnd, room, expected;
    };
    // The bar keeps 24 from the screen edges. Its right end at 1500 must come back to 1416, a
    // shift of -84, unless the room allows only 50. A bar from -80 to 1520 cannot fit, so its left
    // end is put at 24.
    const Case cases[] = {
        {"pulled left off the right edge", 1400, -100, 100, 500, -84},
        {"limited by the room", 1400, -100, 100, 50, -50},
        {"pushed right off the left edge", 50, -100, 100, 500, 74},
        {"fits", 720, -100, 100, 500, 0},
        {"wider than the screen: the left edge wins", 720, -800, 800, 500, 104},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ClearZone::barShift(c.hubX, c.leftEnd, c.rightEnd, 0, 1440, c.room),
                         c.expected)
            << c.name;
    EXPECT_EQ(ClearZone::tipX(5, 40, 0, 300), 40);
    EXPECT_EQ(ClearZone::tipX(295, 40, 0, 300), 260);
    EXPECT_EQ(ClearZone::tipX(100, 40, 0, 300), 100);
    // A width of 60 is too narrow for 40 on both sides, so the tip goes to the middle.
    EXPECT_EQ(ClearZone::tipX(5, 40, 0, 60), 30);
}

// The bottom edge is the rectangle's smallest y, so y grows upward for these frames.
TEST(ScreenCorners, OverlaysSitInTheBottomCorners) {
    EXPECT_EQ(ScreenCorners::overlayFrame(ScreenCorners::Corner::bottomRight, kScreen),
              Rect(1408, 0, 32, 32));
    EXPECT_EQ(
        ScreenCorners::overlayFrame(ScreenCorners::Corner::bottomLeft, Rect(-1000, 100, 1000, 700)),
        Rect(-1000, 100, 32, 32));
}

TEST(ScreenMove, ProportionalMoveBetweenScreens) {
    struct Case {
        std::string name;
        Rect rect, from, to, expected;
    };
    // Position and size scale with the screens, then size and position are limited to the target.
    // A width of 1200 doubles to 2400 and is cut to 2000, while its left edge at 900 moves in to
    // 1000. In the third case the left edge at 1900 moves back to 1800 so that 200 still fits.
    const Case cases[] = {
        {"same relative place and size",
         {100, 100, 400, 300},
         {0, 0, 1000, 800},
         {1000, 0, 2000, 1600},
         {1200, 200, 800, 600}},
        {"wider than its screen",
         {-50, 100, 1200, 300},
         {0, 0, 1000, 800},
         {1000, 0, 2000, 1600},
         {1000, 200, 2000, 600}},
        {"kept inside the target",
         {900, 700, 200, 200},
         {0, 0, 1000, 800},
         {1000, 0, 1000, 800},
         {1800, 600, 200, 200}},
        {"from a degenerate screen",
         {0.5, 0.5, 0.25, 0.25},
         {0, 0, 1, 1},
         {0, 0, 100, 100},
         {50, 50, 25, 25}},
    };
    for (const auto& c : cases) {
        const Rect got = ScreenMove::proportional(c.rect, c.from, c.to);
        EXPECT_TRUE(near(got.origin, c.expected.origin, 1e-9)) << c.name;
        EXPECT_TRUE(near(got.size, c.expected.size, 1e-9)) << c.name;
    }
}

TEST(ScreenMove, DisplayHoldingTheCentre) {
    const std::vector<Rect> displays{{0, 0, 1440, 900}, {1440, 0, 1920, 1080}};
    // The centre decides, not the corner: here it is (1550, 60). Further down, 3310 + 50 = 3360 is
    // exactly the right edge, which does not belong to the display.
    EXPECT_EQ(ScreenMove::indexOfDisplayHolding({1500, 10, 100, 100}, displays), 1);
    EXPECT_EQ(ScreenMove::indexOfDisplayHolding({100, 10, 100, 100}, displays), 0);
    EXPECT_EQ(ScreenMove::indexOfDisplayHolding({100, 10, 100, 100}, {}), std::nullopt);
    // The centre on the right edge of the only display that could hold it.
    EXPECT_EQ(ScreenMove::indexOfDisplayHolding({3310, 10, 100, 100}, displays), std::nullopt);
    // Overlapping displays: the first in list order.
    EXPECT_EQ(
        ScreenMove::indexOfDisplayHolding({10, 10, 10, 10}, {{0, 0, 100, 100}, {0, 0, 50, 50}}), 0);
}

class ScreenSpaceTest : public ::testing::Test {
protected:
    // The height outlives the fixture object, so without this reset a value set in one test would
    // leak into the next, and the check for a starting height of 0 would depend on test order.
    void TearDown() override { ScreenSpace::resetPrimaryHeight(); }
};

TEST_F(ScreenSpaceTest, ConversionsFlipAboutThePrimaryHeight) {
    EXPECT_EQ(ScreenSpace::primaryHeight(), 0);
    ScreenSpace::setPrimaryHeight(900);
    EXPECT_EQ(ScreenSpace::primaryHeight(), 900);
    EXPECT_EQ(ScreenSpace::toQuartz({10, 0}), Point(10, 900));
    EXPECT_EQ(ScreenSpace::toAppKit({10, 100}), Point(10, 800));
    // Both directions compute 900 - y, so applying them in turn gives the point back, even for y =
    // 1200, which passes through -300.
    for (Point p : {Point(3, 4), Point(-200, 1200)})
        EXPECT_EQ(ScreenSpace::toQuartz(ScreenSpace::toAppKit(p)), p);
    ScreenSpace::resetPrimaryHeight();
    EXPECT_EQ(ScreenSpace::primaryHeight(), 0);
}

TEST_F(ScreenSpaceTest, DisplayIDAsksTheQueryForOneDisplay) {
    std::vector<Point> asked;
    ScreenSpace::DisplayQuery query = [&](Point p) -> std::optional<std::uint32_t> {
        asked.push_back(p);
        if (p.x >= 0 && p.x < 1440) return 69732928;
        return std::nullopt;
    };
    EXPECT_EQ(ScreenSpace::displayID({100, 100}, query), 69732928u);
    EXPECT_EQ(ScreenSpace::displayID({-5000, 100}, query), 0u);
    // One call asks once and hands the point over unflipped; a flip about the current height of 0
    // would have turned 100 into -100.
    EXPECT_EQ(asked, (std::vector<Point>{{100, 100}, {-5000, 100}}));
    // An empty query must be noticed before it is called, since calling an empty std::function
    // throws. The answer is 0, the same as for no display.
    EXPECT_EQ(ScreenSpace::displayID({100, 100}, {}), 0u);
}

}  // namespace
}  // namespace kestramond
