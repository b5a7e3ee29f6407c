/*
 * Checks the shape left when round notches are cut from a 56 by 56 pill. The tests build a hole
 * from spots and a mirrored flag, then look at its discs, its finished path or the painted pixels.
 * Point checks go through one helper that asks under both fill rules, so a path whose answer
 * depends on how its subpaths overlap fails wherever it is probed.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Kestramond/view/faces/ContextAppBadge.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/testing/Probe.h"

namespace kestramond {
namespace {

using platform::Point;
using platform::drawing::FillRule;
using platform::drawing::Path;

const platform::Rect kBadgePill(0, 0, 56, 56);
// A side of 20, and an inset of 4.48 that puts the centre at 51.52 from the left and top.
const ContextAppBadge::Spot kSafeguard{20, 0.08 * 56};

bool badgeFilled(const Path& path, Point p) {
    const bool nonZero = path.contains(p, FillRule::nonZero);
    // EXPECT, because a fatal ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(nonZero, path.contains(p, FillRule::evenOdd)) << p.x << "," << p.y;
    return nonZero;
}

TEST(BadgeHole, NoSpotsOrEmptySpotsLeaveThePlainRectangle) {
    // A side of zero or less must count as no spot at all.
    for (const auto& spots :
         std::vector<std::vector<ContextAppBadge::Spot>>{{}, {{0, 4}, {-2, 4}}}) {
        const ContextAppBadge::Hole hole{spots, false};
        EXPECT_TRUE(hole.discs(kBadgePill).empty());
        EXPECT_EQ(hole.path(kBadgePill), Path::rect(kBadgePill));
    }
}

TEST(BadgeHole, TheSafeguardSpotCutsItsCircleFromTheCorner) {
    for (const bool mirrored : {false, true}) {
        SCOPED_TRACE(mirrored);
        const ContextAppBadge::Hole hole{{kSafeguard}, mirrored};
        const auto discs = hole.discs(kBadgePill);
        ASSERT_EQ(discs.size(), 1u);
        const auto box = discs[0].bounds();
        EXPECT_NEAR(box.width() / 2, 11.8, 1e-9);
        EXPECT_NEAR(box.midX(), mirrored ? 4.48 : 56 - 4.48, 1e-9);
        EXPECT_NEAR(box.midY(), 56 - 4.48, 1e-9);

        const auto path = hole.path(kBadgePill);
        const double cx = box.midX(), cy = box.midY();
        EXPECT_FALSE(badgeFilled(path, {cx, cy}));
        EXPECT_FALSE(
            badgeFilled(path, {cx + (mirrored ? 8 : -8), cy - 8}));          // 11.3 from the centre
        EXPECT_TRUE(badgeFilled(path, {cx + (mirrored ? 9 : -9), cy - 9}));  // 12.7 from it
        EXPECT_TRUE(badgeFilled(path, {28, 28}));
        // Mirroring moves the notch along x only, so the other bottom corner stays filled.
        EXPECT_TRUE(badgeFilled(path, {mirrored ? 50.0 : 6.0, 50}));
    }
}

TEST(BadgeHole, APaintedBodyLeavesTheNotchClear) {
    platform::drawing::RenderSurface surface({56, 56}, 2);
    surface.context().fill(ContextAppBadge::Hole{{kSafeguard}, false}.path(kBadgePill),
                           platform::drawing::Color::rgb(0.2, 0.4, 0.8));
    const auto pixels = surface.bitmap();
    // At two pixels per point, 51.52 * 2 = 103.04 is cut to pixel 103.
    const int notch = static_cast<int>((56 - 4.48) * 2);
    EXPECT_EQ(pixels.color(notch, notch).a, 0);
    EXPECT_EQ(pixels.color(56, 56).a, 1);
    surface.image().writePng(platform::testing::snapshotPath("badge-hole", "faces"));
}

TEST(BadgeHole, OverlappingSpotsMakeOneHole) {
    // The centres, (46, 46) and (38, 38), are 11.3 apart, so each lies in both discs of radius
    // 11.8. Two plain circles would refill that overlap under even-odd.
    const ContextAppBadge::Hole hole{{{20, 10}, {20, 18}}, false};
    ASSERT_EQ(hole.discs(kBadgePill).size(), 2u);
    const auto path = hole.path(kBadgePill);
    for (const Point p : {Point{42, 42}, Point{46, 46}, Point{38, 38}, Point{52, 40}}) {
        EXPECT_FALSE(badgeFilled(path, p)) << p.x << "," << p.y;
    }
    EXPECT_TRUE(badgeFilled(path, {20, 20}));
    EXPECT_TRUE(badgeFilled(path, {30, 50}));  // outside both discs
}

TEST(BadgeHole, SeparateAndRepeatedSpots) {
    // Under even-odd, the same circle added twice would cancel itself and fill the notch again.
    const ContextAppBadge::Hole hole{{{10, 8}, {10, 8}, {10, 40}}, false};
    const auto path = hole.path(kBadgePill);
    EXPECT_FALSE(badgeFilled(path, {48, 48}));
    EXPECT_FALSE(badgeFilled(path, {16, 16}));
    EXPECT_TRUE(badgeFilled(path, {30, 30}));
}

}  // namespace
}  // namespace kestramond
