/*
 * Pins down the numeric rules that decide how shapes fade in and merge while a ring opens or
 * closes. Most tests run a table of named cases through one pure function, and the case name is
 * streamed into the failure message. Values that come from exact thresholds are compared with
 * EXPECT_EQ, while computed fractions get a tolerance of 1e-12. The boundary inputs matter most,
 * since they fix which side of a limit is included.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "KestramondCore/layout/ColorEmergence.h"
#include "KestramondCore/layout/GooField.h"

namespace kestramond {
namespace {

using Layer = GooField::Layer;
using Edge = GooSilhouette::Edge;

TEST(ColorEmergence, ColourComesInWithinTheFirstThousandth) {
    // The ramp is t / 0.001 held to 0..1, so 0.0005 gives one half. NaN has to come out as 0,
    // because it would otherwise spread into whatever is drawn with this alpha.
    EXPECT_EQ(ColorEmergence::colorAlpha(0), 0);
    EXPECT_EQ(ColorEmergence::colorAlpha(-1), 0);
    EXPECT_EQ(ColorEmergence::colorAlpha(std::nan("")), 0);
    EXPECT_NEAR(ColorEmergence::colorAlpha(0.0005), 0.5, 1e-12);
    EXPECT_EQ(ColorEmergence::colorAlpha(0.001), 1);
    // The two numbers are separate conditions: with progress at 0.9995, raising the last argument
    // from 0.01 to 0.02 is enough to end the rest state. The flag must hold as well, even at a
    // perfect 1 and 0.
    EXPECT_TRUE(ColorEmergence::underBodyAtRest(true, 0.9995, 0.01));
    EXPECT_FALSE(ColorEmergence::underBodyAtRest(true, 0.9995, 0.02));
    EXPECT_FALSE(ColorEmergence::underBodyAtRest(false, 1, 0));
    EXPECT_EQ(ColorEmergence::petalFade(1.3), 1);
    EXPECT_EQ(ColorEmergence::petalFade(-0.3), 0);
    // The limit itself counts as hidden, so 0.98 passes and 0.979 does not.
    EXPECT_TRUE(ColorEmergence::petalCoverHides(0.98));
    EXPECT_FALSE(ColorEmergence::petalCoverHides(0.979));
}

// Opening is a ramp over distance. At t = 0.62 the edge stands at 0.62 * 80 = 49.6; fading starts
// at 24, a little outside the hub, so the opacity is (49.6 - 24) / (80 - 24) = 25.6 / 56. At t =
// 0.3 the edge is exactly at 24, which gives 0. With no hub, or one that nearly fills the space up
// to the pills, that ramp has no useful length and the opacity is t itself, capped at 1.
TEST(ColorEmergence, RootFacesFadeInWithTheBodysEdge) {
    struct Case {
        std::string name;
        double t;
        bool closing;
        double hub, orbit, pill, expected;
    };
    // Hub radius 20, orbit 100, pill 40: the pills' inner edge is 80 from the centre.
    const Case cases[] = {
        {"opening, edge inside the hub", 0.3, false, 20, 100, 40, 0},
        {"opening, part way", 0.62, false, 20, 100, 40, 25.6 / 56},
        {"opening, out", 1, false, 20, 100, 40, 1},
        {"closing, edge near the hub", 0.5, true, 20, 100, 40, 0},
        {"closing, edge clear of the hub", 0.6, true, 20, 100, 40, 1},
        {"opening without a hub", 0.4, false, 0, 100, 40, 0.4},
        {"opening without a hub, past the end", 1.4, false, 0, 100, 40, 1},
        {"opening with a hub reaching the pills", 0.4, false, 78, 100, 40, 0.4},
        {"closing with a hub reaching the pills", 0.1, true, 65, 100, 40, 1},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(ColorEmergence::rootFaceOpacity(c.t, c.closing, c.hub, c.orbit, c.pill),
                    c.expected, 1e-12)
            << c.name;
        // The icon fade takes no closing flag, so it can only be compared with the opening rows.
        // Exact equality is intended: both must follow the same ramp, or icons and faces would
        // drift apart.
        if (!c.closing) {
            EXPECT_EQ(ColorEmergence::rootIconFade(c.t, c.hub, c.orbit, c.pill),
                      ColorEmergence::rootFaceOpacity(c.t, false, c.hub, c.orbit, c.pill))
                << c.name;
        }
    }
}

// An opening is cold when it is the first, or when more than 600 have passed since the last one
// and no rehearsal was recent. Exactly 600 is still warm. A negative interval counts as cold even
// with a rehearsal 30 ago, because the elapsed time can't be relied on.
TEST(ColdOpen, FirstOrLongIdleOpeningsAreCold) {
    struct Case {
        std::string name;
        int openNo;
        double sinceOpen;
        std::optional<double> sinceRehearsal;
        bool expected;
    };
    const Case cases[] = {
        {"the first opening", 1, 0, 0, true},
        {"long idle, no rehearsal", 5, 700, std::nullopt, true},
        {"long idle, recent rehearsal", 5, 700, 30, false},
        {"exactly the limit", 5, 600, std::nullopt, false},
        {"the clock went back", 5, -1, 30, true},
        {"both long ago", 5, 700, 650, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColdOpen::isLikely(c.openNo, c.sinceOpen, c.sinceRehearsal), c.expected)
            << c.name;
}

TEST(GooField, LayersOfPillsAndPetals) {
    // The limit is 2.5 times the blur and is inclusive: 2.5 * 7 = 17.5.
    EXPECT_TRUE(GooField::petalClears(17.5, 7));
    EXPECT_FALSE(GooField::petalClears(17.4, 7));
    EXPECT_EQ(GooField::rootLayer(true, false), Layer::solo);
    EXPECT_EQ(GooField::rootLayer(true, true), Layer::shared);
    EXPECT_EQ(GooField::rootLayer(false, false), Layer::shared);
    struct Case {
        std::string name;
        double gap;
        bool latched, hovered, strand, fadingTarget, fadingAlive;
        Layer expected;
    };
    // The rows show precedence. Hover and strand win over a gap of 30 that would otherwise give a
    // solo layer, and latching keeps a petal solo at a gap of 10, below the 17.5 limit. The fading
    // pair needs both flags; once the fade has ended the gap decides again.
    const Case cases[] = {
        {"hovered, clear and latched", 30, true, true, false, false, false, Layer::shared},
        {"the strand's target", 30, false, false, true, false, false, Layer::shared},
        {"neither clear nor latched", 10, false, false, false, false, false, Layer::shared},
        {"latched, not clear", 10, true, false, false, false, false, Layer::solo},
        {"clear", 30, false, false, false, false, false, Layer::solo},
        {"the live fading target", 30, false, false, false, true, true, Layer::fadingPair},
        {"a fading target whose fade ended", 30, false, false, false, true, false, Layer::solo},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GooField::petalLayer(c.gap, 7, c.latched, c.hovered, c.strand, c.fadingTarget,
                                       c.fadingAlive),
                  c.expected)
            << c.name;
    EXPECT_EQ(GooField::closingPetalLayer(17.5, 7), Layer::solo);
    EXPECT_EQ(GooField::closingPetalLayer(17, 7), Layer::shared);
}

// Corner growth scales with the square of blur / 7: radius 8 grows by 6.75 at full blur, but by
// 6.75 / 4 = 1.6875 at half blur. A radius below the table uses the growth found at 8, so 2
// becomes 8.75. The result is capped at half the side. A radius within 0.5 of that half takes the
// round inset of 0.75, as 14 does on a side of 29 but not on one of 30.
TEST(GooSilhouette, EdgesFromTheTableScaledByTheBlur) {
    struct Case {
        std::string name;
        double radius, side, blur;
        Edge expected;
    };
    const Case cases[] = {
        {"small corner at rest blur", 8, 40, 7, {14.75, 0}},
        {"small corner at half blur", 8, 40, 3.5, {9.6875, 0}},
        {"large corner", 32, 80, 7, {32, 0.5}},
        {"round ends", 20, 40, 7, {20, 0.75}},
        {"between rows", 10, 60, 7, {10 + 5.875, 0}},
        {"below the table", 2, 60, 7, {8.75, 0}},
        {"growth capped by the half side", 14, 30, 7, {15, 0}},
        {"nearly round", 14, 29, 7, {14.5, 0.75}},
        {"no blur", 8, 40, 0, {8, 0}},
        {"corner larger than the shape, no blur", 50, 40, 0, {20, 0}},
        {"no side", 8, 0, 7, {0, 0}},
    };
    for (const auto& c : cases) {
        const Edge e = GooSilhouette::edge(c.radius, c.side, c.blur);
        EXPECT_NEAR(e.radius, c.expected.radius, 1e-12) << c.name;
        EXPECT_NEAR(e.inset, c.expected.inset, 1e-12) << c.name;
    }
    // Growth shrinks to 0 as the inset rises to 0.5, and both then hold for larger radii. The
    // values are binary fractions, so exact comparison works.
    EXPECT_EQ(GooSilhouette::interpolated(30), (GooSilhouette::Growth{1.25, 0.25}));
    EXPECT_EQ(GooSilhouette::interpolated(40), (GooSilhouette::Growth{0, 0.5}));
    // The margin is three times the blur plus 2, so 7 gives 23. A negative blur counts as zero and
    // leaves the 2.
    EXPECT_EQ(GooSilhouette::layerMargin(-1), 2);
    EXPECT_EQ(GooSilhouette::layerMargin(7), 23);
}

TEST(BodyPathKey, LengthsRoundToAnEighth) {
    // 10.0625 is 80.5 eighths, and the tie goes away from zero to 81 eighths, with the sign
    // mirrored for negatives. Ratios are not put on this grid, which would turn 0.3333 into 0.375.
    EXPECT_EQ(BodyPathKey::length(10.0625), 10.125);
    EXPECT_EQ(BodyPathKey::length(-10.0625), -10.125);
    EXPECT_EQ(BodyPathKey::length(10.06), 10.0);
    EXPECT_EQ(BodyPathKey::ratio(0.3333), 0.3333);
}

}  // namespace
}  // namespace kestramond
