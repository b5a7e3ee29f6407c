// The glass pad: its lobes from the folder and the confirmation, and the outline's containment
// with and without necks between lobes.

#include "ContentFixture.h"

namespace kestramond {
namespace {

using platform::Point;
using Lobe = GlassPadShape::Lobe;

class GlassPadTest : public testing::ContentFixture {
protected:
    double padRadius() const { return (orbit() + 31) * 1.12 * 1.15; }
    static bool inside(const GlassPadShape& shape, Point p) {
        return shape.path({}).contains(p, platform::drawing::FillRule::nonZero);
    }
};

TEST_F(GlassPadTest, OneDiscWithoutFolderOrConfirmation) {
    const auto lobes = content.glassPadLobes();
    ASSERT_EQ(lobes.size(), 1u);
    EXPECT_EQ(lobes[0], (Lobe{Point(h(), h()), padRadius()}));
    const GlassPadShape shape{lobes, 80};
    EXPECT_TRUE(inside(shape, Point(h() + padRadius() - 1, h())));
    EXPECT_FALSE(inside(shape, Point(h() + padRadius() + 1, h())));
    const GlassPadShape noNeck{lobes, 0};
    EXPECT_EQ(shape.path({}), noNeck.path({}));  // no neck for one lobe
}

TEST_F(GlassPadTest, FolderLobeFollowsTheOpenAndCloseClocks) {
    openFolder(2, 3);
    model.satOpenT = 0.5;
    auto lobes = content.glassPadLobes();
    ASSERT_EQ(lobes.size(), 2u);
    EXPECT_EQ(lobes[1], (Lobe{content.pillCenter(2), padRadius() * 0.5}));
    model.satOpenT = 0;
    lobes = content.glassPadLobes();
    // Radius 0: dropped from the outline, which is the single disc again.
    const GlassPadShape alone{{lobes[0]}, 80};
    EXPECT_EQ((GlassPadShape{lobes, 80}.path({})), alone.path({}));

    model.satelliteParent = std::nullopt;
    model.satCloseParent = 5;
    model.satCloseT = -0.4;
    lobes = content.glassPadLobes();
    ASSERT_EQ(lobes.size(), 2u);
    EXPECT_EQ(lobes[1].radius, 0);
    model.satCloseT = 0.25;
    EXPECT_DOUBLE_EQ(content.glassPadLobes()[1].radius, padRadius() * 0.25);
}

TEST_F(GlassPadTest, NeckBridgesTheGapBetweenLobes) {
    const Lobe main{Point(0, 0), 100};
    const Lobe small{Point(150, 0), 0.51};
    const GlassPadShape joined{{main, small}, 80};
    EXPECT_TRUE(inside(joined, Point(120, 0)));  // on the axis between them: the web
    EXPECT_TRUE(inside(joined, Point(149, 0)));
    EXPECT_FALSE(inside(joined, Point(130, 20)));  // under a fillet
    EXPECT_TRUE(inside(joined, Point(0, 99)));     // the disc keeps its place
    EXPECT_FALSE(inside(joined, Point(0, 101)));
    const GlassPadShape dropped{{main, Lobe{Point(150, 0), 0.5}}, 80};
    EXPECT_FALSE(inside(dropped, Point(120, 0)));
    // Too far apart for the neck to reach: no web.
    const GlassPadShape apart{{main, Lobe{Point(400, 0), 20}}, 80};
    EXPECT_FALSE(inside(apart, Point(200, 0)));
}

TEST_F(GlassPadTest, ConfirmationLobeExistsOnlyWhileThePullIsUnderWay) {
    model.confirmFlankPillID = model.slices()[4].id;
    model.confirmPullT = 0.001;
    EXPECT_EQ(content.glassPadLobes().size(), 1u);
    model.confirmPullT = 0.002;
    const auto lobes = content.glassPadLobes();
    ASSERT_EQ(lobes.size(), 2u);
    const double margin = padRadius() - (orbit() + 31);
    EXPECT_EQ(lobes[1], (Lobe{content.pillCenter(4), 31 + margin}));

    model.confirmFlankPillID = platform::Uuid::random();
    EXPECT_EQ(content.glassPadLobes().size(), 1u);

    openFolder(0, 3);
    model.confirmFlankIsPetal = true;
    model.confirmFlankPillID = model.satelliteSlices()[2].id;
    const auto petal = content.glassPadLobes();
    ASSERT_EQ(petal.size(), 3u);
    EXPECT_EQ(petal[2].centre, content.satBloom().petalCenters[2]);
}

}  // namespace
}  // namespace kestramond
