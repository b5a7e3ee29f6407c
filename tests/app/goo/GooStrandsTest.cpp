/*
 * Checks the shape of goo strands and the rules for which ones are drawn. A bridge describes a
 * strand's target, length and visible share; strandGeometry turns it into widths and a length,
 * bridgePath into an outline, and the calls for whole sets of strands choose which bridges may
 * appear. Plain geometry tests set the numbers by hand, while the fixture tests go through the
 * model and the scene reads. Passing an origin and a width makes a strand start at a folder;
 * leaving them out makes it start at the hub.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/layers/GooStrands.h"
#include "Platform/foundation/UserDefaults.h"
#include "tests/app/goo/GooScene.h"

namespace kestramond::testing {
namespace {

using platform::Point;
using platform::drawing::Path;

class GooStrandsTest : public GooFixture {
protected:
    // Built anew on each call, so changes made to the model, the springs or the reads between two
    // calls are taken into account.
    GooStrands strands() const { return GooStrands(*model, root, sat, reads); }

    // A root bridge to pill 2 (right of the centre), shown fully.
    static GooBridge bridgeTo(int index, double shown = 1, double len = 120) {
        // The default length of 120 is the scene's orbit, so the strand reaches from the hub
        // centre to the pill's centre.
        GooBridge b;
        b.targetIndex = index;
        b.shown = shown;
        b.len = len;
        return b;
    }
    void openFolder(int parent = 0) {
        model->satelliteParent = parent;
        model->satelliteSlices = std::vector<SliceConfig>{pill("a"), pill("b"), pill("c")};
    }
};

TEST_F(GooStrandsTest, AStrandShownAtMost002HasNoPath) {
    EXPECT_FALSE(strands().bridgePath(bridgeTo(2, 0.02), std::nullopt, std::nullopt));
    // The limit is exclusive: 0.02 gives nothing and 0.021 gives a strand. Its tip half-width is
    // 0.021 × 60 × 0.32 = 0.4032, so the visible share thins the strand but does not shorten it.
    auto g = strands().strandGeometry(bridgeTo(2, 0.021), std::nullopt, std::nullopt);
    ASSERT_TRUE(g);
    EXPECT_EQ(g->length, 120) << "the length never changes with shown";
    EXPECT_NEAR(g->tipHalf, 0.021 * 60 * 0.32, 1e-12);
    auto path = strands().bridgePath(bridgeTo(2, 0.021), std::nullopt, std::nullopt);
    ASSERT_TRUE(path);
    EXPECT_EQ(path->elements().size(), 67u) << "66 points and a close";
    // The ring centre at x = 200 plus the length of 120.
    EXPECT_NEAR(path->bounds().maxX(), 320, 1e-9);
}

TEST_F(GooStrandsTest, ADrainedArmThinsTheStrandTo5Percent) {
    model->armDrain = 0;
    auto g = strands().strandGeometry(bridgeTo(2), std::nullopt, std::nullopt);
    ASSERT_TRUE(g);
    // Even a drain of 0 leaves a twentieth of the width. The tip is measured from the pill size,
    // giving 0.96, and the start from the hub size, giving 1.024.
    EXPECT_NEAR(g->tipHalf, 0.05 * 60 * 0.32, 1e-12);
    EXPECT_NEAR(g->startHalf, 0.05 * 64 * 0.32, 1e-12);
}

TEST_F(GooStrandsTest, AnOddCompassSlotThinsTheTip) {
    model->menuKind = RingKind::compass;
    auto pills = model->slices();
    pills[1].slot = 3;
    pills[2].slot = 2;
    model->slices = pills;
    const double odd = strands().strandGeometry(bridgeTo(1), std::nullopt, std::nullopt)->tipHalf;
    const double even = strands().strandGeometry(bridgeTo(2), std::nullopt, std::nullopt)->tipHalf;
    // Pill 4 has no slot set, which counts the same as an even one.
    const double none = strands().strandGeometry(bridgeTo(4), std::nullopt, std::nullopt)->tipHalf;
    EXPECT_NEAR(odd, 0.6 * even, 1e-12);
    EXPECT_EQ(none, even);
}

TEST(StrandGeometryTest, TheProfileNarrowsBetweenItsEnds) {
    StrandGeometry g;
    g.length = 400;
    g.reach = 100;
    // Equal ends put the narrowest point at f = (10 - 4.2) / (20 - 8.4) = 0.5. The middle, 200
    // points from either end, lies well outside the reach of 100, so it has the waist's width of
    // 7.1.
    g.startHalf = g.tipHalf = 10;
    g.neckHalf = 4.2;
    EXPECT_DOUBLE_EQ(g.halfWidth(0), 10);
    EXPECT_NEAR(g.halfWidth(0.5), 0.5 * 10 + 0.5 * 4.2, 1e-12) << "w_min = 0.71 S at f = 0.5";
    EXPECT_NEAR(g.halfWidth(1), 10, 1e-12);
    // S + T − 2N within 0.0001 of 0: f is 0.5.
    StrandGeometry flat = g;
    // The sum is 20 - 20.00008 = -0.00008. A divisor this close to zero would make f useless, so
    // the fixed value is used.
    flat.neckHalf = 10.00004;
    EXPECT_NEAR(flat.halfWidth(0.5), 10.00004 * 0.5 + 10 * 0.5, 1e-9);
    // Reach 0 uses R = 1: the ends bend within a point.
    StrandGeometry tight = g;
    tight.reach = 0;
    // d = 0.4 ≤ R × f: B(0.4) = 10 × 0.36 + 4.2 × 0.48 + 10 × 0.16.
    EXPECT_NEAR(tight.halfWidth(0.001), 7.216, 1e-9);
}

TEST(StrandGeometryTest, ABuriedEndNarrowsAndATurningTargetPinches) {
    StrandGeometry g;
    g.length = 100;
    g.reach = 1000;
    g.startHalf = g.tipHalf = 10;
    g.neckHalf = 4.2;
    // The expected value comes from the same strand with nothing buried, times 0.3, so the test
    // holds the narrowing apart from the profile itself.
    g.buried = 20;
    EXPECT_NEAR(
        g.halfWidth(1),
        [&] {
            StrandGeometry plain = g;
            plain.buried = 0;
            return plain.halfWidth(1) * 0.3;
        }(),
        1e-9);
    StrandGeometry turning = g;
    // Cleared so that the pinch is measured without the narrowing of a buried end.
    turning.buried = 0;
    turning.flipShown = 0;
    EXPECT_NEAR(turning.halfWidth(1), 4.2, 1e-9) << "the last fifth pinches to the neck";
}

TEST(StrandGeometryTest, AZeroLengthStrandIsASegmentAcrossTheOrigin) {
    StrandGeometry g;
    g.origin = {50, 50};
    g.dir = {1, 0};
    g.normal = {0, 1};
    g.reach = 10;
    g.startHalf = g.tipHalf = 6;
    g.neckHalf = 2.52;
    // The length is left at zero, so both ends fall on the origin. The outline keeps its full
    // width across the direction and must have finite bounds, with no division by the length.
    const auto bounds = g.outline().bounds();
    EXPECT_DOUBLE_EQ(bounds.width(), 0);
    EXPECT_NEAR(bounds.height(), 2 * g.halfWidth(0), 1e-9);
}

TEST_F(GooStrandsTest, ATintedTargetWithoutAnUnderBodyStopsShort) {
    reads.rootTints[2] = "#FF0000";
    reads.owners[2] = RootBodyOwner::coloured;
    // A coloured owner alone would shorten the strand; the hiding cover is what keeps it whole.
    reads.coverHides.insert(2);
    GooBridge b = bridgeTo(2);
    b.buried = 25;
    b.tipToCenter = 5;
    auto full = strands().strandGeometry(b, std::nullopt, std::nullopt);
    EXPECT_EQ(full->length, 120) << "a coloured body whose cover hides keeps the full strand";
    reads.coverHides.clear();
    auto cut = strands().strandGeometry(b, std::nullopt, std::nullopt);
    // The cut is 19.2 + 7 - 15 = 11.2 points. The length falls to 108.8 and the buried part to
    // 13.8, while the distance from tip to centre grows to 16.2, so the tip still describes the
    // same target.
    const double by = 60 * 0.32 + 7 - 15;
    EXPECT_NEAR(cut->length, 120 - by, 1e-9);
    EXPECT_NEAR(cut->buried, 25 - by, 1e-9);
    EXPECT_NEAR(cut->tipToCenter, 5 + by, 1e-9);
    reads.owners[2] = RootBodyOwner::pillView;
    EXPECT_NEAR(strands().strandGeometry(b, std::nullopt, std::nullopt)->length, 120 - by, 1e-9);
    // Five points are less than the cut of 11.2, so the length stops at 0 and does not turn
    // negative.
    GooBridge shortBridge = bridgeTo(2, 1, 5);
    EXPECT_EQ(strands().strandGeometry(shortBridge, std::nullopt, std::nullopt)->length, 0);
    reads.rootTints.erase(2);
    EXPECT_EQ(strands().strandGeometry(b, std::nullopt, std::nullopt)->length, 120)
        << "an untinted target never shortens";
}

TEST_F(GooStrandsTest, ATintedPetalIsCutUntilTheFolderIsOpenThenWhileItReacts) {
    openFolder();
    reads.petalTints[1] = "#00FF00";
    // The index is looked up among the petal tints because an origin is given; root pill 1 has no
    // tint in this test.
    GooBridge b = bridgeTo(1, 1, 80);
    const Point origin = reads.pillCenter(0);
    model->satOpenT = 0.97;
    EXPECT_LT(strands().strandGeometry(b, origin, 60.0)->length, 80);
    // The limit is inclusive: 0.98 already counts as open, and from there only a reacting petal is
    // cut.
    model->satOpenT = 0.98;
    EXPECT_EQ(strands().strandGeometry(b, origin, 60.0)->length, 80);
    reads.reactingPetals.insert(1);
    EXPECT_LT(strands().strandGeometry(b, origin, 60.0)->length, 80);
}

TEST_F(GooStrandsTest, ACompassTransitionHidesTheRootStrandsButNotTheFolders) {
    openFolder(0);
    root.active = bridgeTo(2);
    root.fading = bridgeTo(3, 0.5);
    sat.active = bridgeTo(1, 1, 80);
    // The reference holds just the petal strand. A blocked transition must give exactly this path,
    // and one that does not block must add root strands to it.
    const Path folderOnly = [&] {
        Path p;
        p.addPath(*strands().bridgePath(sat.active, reads.pillCenter(0), 60.0));
        return p;
    }();
    struct Case {
        const char* name;
        CompassTransition transition;
        bool blocks;
    };
    // NaN counts as blocking. A plain "greater than 0" test would be false for it, so a rewrite of
    // the condition has to keep this case.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (const Case& c : {Case{"t 0.5", CompassTransition::leaning(2, 0.5), true},
                          Case{"t 0", CompassTransition::leaning(2, 0), false},
                          Case{"t 1", CompassTransition::committed(2, 1, "apps"), true},
                          Case{"NaN", CompassTransition::leaning(2, nan), true},
                          Case{"arriving", CompassTransition::arriving(), false}}) {
        SCOPED_TRACE(c.name);
        model->compassTransition = c.transition;
        EXPECT_EQ(GooStrands::compassBlocks(c.transition), c.blocks);
        const Path all = strands().allStrandsPath(false, true);
        if (c.blocks)
            EXPECT_EQ(all, folderOnly);
        else
            EXPECT_GT(all.elements().size(), folderOnly.elements().size());
        EXPECT_EQ(strands().rootActiveStrandPath().has_value(), !c.blocks);
    }
    // An odd-slot compass pill keeps its strand through the transition.
    model->menuKind = RingKind::compass;
    auto pills = model->slices();
    // Slot 5 is odd; the same lean of 0.5 blocked this pill's strand in the first case above.
    pills[2].slot = 5;
    model->slices = pills;
    model->compassTransition = CompassTransition::leaning(2, 0.5);
    EXPECT_TRUE(strands().rootActiveStrandPath());
}

TEST_F(GooStrandsTest, ArrangeModeKeepsOnlyTheStrandToTheOpenFolder) {
    openFolder(0);
    model->editArrangeMode = true;
    // Pill 0 is the open folder's parent, so this strand stays. The fading root strand and both
    // petal strands must be missing from the result.
    root.active = bridgeTo(0);
    root.fading = bridgeTo(3, 0.5);
    sat.active = bridgeTo(1, 1, 80);
    sat.fading = bridgeTo(2, 0.5, 80);
    Path expected;
    expected.addPath(*strands().bridgePath(root.active, std::nullopt, std::nullopt));
    EXPECT_EQ(strands().allStrandsPath(true, true), expected);
    EXPECT_FALSE(strands().rootActiveStrandPath());
    EXPECT_FALSE(strands().satFadingStrandPath());
    EXPECT_FALSE(strands().isolatedRootPill());
    // Pill 4 is not the folder's parent, so now nothing is left to draw.
    root.active = bridgeTo(4);
    EXPECT_TRUE(strands().allStrandsPath(true, true).isEmpty());
}

TEST_F(GooStrandsTest, TheIsolatedPillIsTheFullyEmergedHoveredCanvasPill) {
    model->hoveredSlice = 3;
    // The limit is exclusive: 0.99 is not yet fully out, 0.991 is. Each condition after this is
    // undone before the next, so that only one at a time can refuse the pill.
    reads.pillT[3] = 0.99;
    EXPECT_FALSE(strands().isolatedRootPill());
    reads.pillT[3] = 0.991;
    EXPECT_EQ(strands().isolatedRootPill(), 3);
    reads.reactingRoots.insert(3);
    EXPECT_FALSE(strands().isolatedRootPill());
    reads.reactingRoots.clear();
    reads.owners[3] = RootBodyOwner::coloured;
    EXPECT_FALSE(strands().isolatedRootPill());
    reads.owners.clear();
    openFolder(1);
    EXPECT_FALSE(strands().isolatedRootPill());
}

TEST_F(GooStrandsTest, TheSatFadingStrandStartsAtTheFolderWithThePillsWidth) {
    openFolder(0);
    sat.fading = bridgeTo(2, 0.5, 80);
    auto path = strands().satFadingStrandPath();
    ASSERT_TRUE(path);
    // The start is pill 0's centre and the start width is the pill size of 60, not the hub's 64.
    EXPECT_EQ(*path, *strands().bridgePath(sat.fading, reads.pillCenter(0), 60.0));
    sat.fading.shown = 0;
    EXPECT_FALSE(strands().satFadingStrandPath());
}

TEST_F(GooStrandsTest, TheStrandProbeWritesATargetsLineWhenItsMemoChanges) {
    platform::UserDefaults::standard().set(DebugLog::kProbesKey, std::string("STRAND"));
    // The memo is shared by all GooStrands objects and outlives a test, so a line remembered from
    // earlier could otherwise hide the first one expected here.
    GooStrands::strandProbeLast.clear();
    std::vector<std::string> lines;
    DebugLog::setOnLine([&](const std::string& line) {
        if (const auto at = line.find("[STRAND]"); at != std::string::npos)
            lines.push_back(line.substr(at));
    });
    auto strand = [&](const GooBridge& b, std::optional<Point> origin = std::nullopt) {
        (void)strands().strandGeometry(b, origin, std::nullopt);
        // Drained after each strand, so the lines are collected in the order of the calls.
        runUntilIdle();
    };
    strand(bridgeTo(2, 0.5, 120.4));
    // Length and visible share are printed but not part of the memo, so a change in those two
    // alone writes nothing.
    strand(bridgeTo(2, 0.8, 90)) /* same memo: no line */;
    reads.rootTints[2] = "#FF0000";
    reads.owners[2] = RootBodyOwner::pillView;
    // The tint with a pillView owner turns the cut on, which changes the memo. The line shows 90,
    // the bridge's own length before the cut.
    strand(bridgeTo(2, 0.8, 90));
    strand(bridgeTo(-1, 1, 50)) /* no target: no line */;
    strand(bridgeTo(2, 0.01, 50)) /* not shown: no strand, no line */;
    openFolder();
    reads.strandBody = "petal";
    strand(bridgeTo(1, 1, 40), Point{10, 10});
    // The callback refers to the local vector, so it is removed before the vector goes out of
    // scope.
    DebugLog::setOnLine(nullptr);
    const std::vector<std::string> want{
        "[STRAND] root2 cut=false body len=120 shown=0.50",
        "[STRAND] root2 cut=true body len=90 shown=0.80",
        "[STRAND] sat1 cut=false petal len=40 shown=1.00",
    };
    EXPECT_EQ(lines, want);
}

}  // namespace
}  // namespace kestramond::testing
