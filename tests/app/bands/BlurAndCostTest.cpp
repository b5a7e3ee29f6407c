// The blur chain on a layer and the developer cost line.

#include <string>
#include <vector>

#include "BandFixture.h"
#include "Kestramond/log/DebugLog.h"

namespace kestramond {
namespace {

using platform::drawing::BasicAnimation;
using platform::drawing::Layer;

// Checks two static services of RingLayerView. setBlur puts a three-filter chain on a layer or
// takes it off and answers whether the layer carries one; noteCost sums the times of applies and
// logs one line when a window of a second has passed. The blur tests work on bare layers and read
// the radius through the key path below. The cost tests fill static counters directly, and their
// log lines must be let through by runUntilIdle before they are read.
constexpr const char* kBlurKey = "filters.blur.inputRadius";

class BlurAndCostTest : public testing::BandFixture {};

TEST_F(BlurAndCostTest, TheChainIsEncodeBlurDecodeReachableByName) {
    const auto chain = RingLayerView::blurFilters(4);
    ASSERT_EQ(chain.size(), 3u);
    EXPECT_EQ(chain[0].type, "CILinearToSRGBToneCurve");
    EXPECT_EQ(chain[0].name, "enc");
    EXPECT_EQ(chain[1].type, "CIGaussianBlur");
    // This name is the middle part of the key path filters.blur.inputRadius; with another name,
    // reads and animations of the radius would miss the filter.
    EXPECT_EQ(chain[1].name, "blur");
    EXPECT_EQ(chain[1].input("inputRadius"), 4);
    EXPECT_EQ(chain[2].type, "CISRGBToneCurveToLinear");
    EXPECT_EQ(chain[2].name, "dec");
}

TEST_F(BlurAndCostTest, SetBlurInstallsStrictlyAboveTheLimit) {
    // The limit of 0.01 is exclusive, and keep overrides it: a kept chain stays, or is even
    // installed, with radius 0.
    const struct {
        const char* name;
        bool hadChain;
        double radius;
        bool keep;
        bool on;
    } rows[] = {
        {"0.02 installs", false, 0.02, false, true},
        {"0.01 installs nothing", false, 0.01, false, false},
        {"0.01 removes a chain", true, 0.01, false, false},
        {"keep holds a chain at 0", true, 0, true, true},
        {"keep installs one at 0", false, 0, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        auto layer = Layer::make();
        if (row.hadChain) RingLayerView::setBlur(*layer, 3, false, 2);
        // The answer, the presence of filters and the rasterise flag have to agree in each row,
        // whichever state the layer started from.
        EXPECT_EQ(RingLayerView::setBlur(*layer, row.radius, row.keep, 2), row.on);
        EXPECT_EQ(!layer->filters().empty(), row.on);
        EXPECT_EQ(layer->shouldRasterize(), row.on);
        if (row.on) {
            EXPECT_EQ(layer->value(kBlurKey), row.radius);
            EXPECT_EQ(layer->rasterizationScale(), 2);
        }
    }
}

TEST_F(BlurAndCostTest, ARunningRadiusAnimationKeepsTheChainUntilItEnds) {
    auto layer = Layer::make();
    RingLayerView::setBlur(*layer, 5, false, 2);
    layer->add(BasicAnimation::make(kBlurKey, 5.0, 0.0, 0.22), kBlurKey);
    // The radius is set to 0 at once while the animation still runs from 5 down to 0. Taking the
    // chain off now would cut the fade short, so the answer stays true.
    EXPECT_TRUE(RingLayerView::setBlur(*layer, 0, false, 2));
    EXPECT_EQ(layer->value(kBlurKey), 0);
    // 0.3 seconds is past the animation's 0.22, so the next call may remove the chain.
    advance(0.3);
    EXPECT_FALSE(RingLayerView::setBlur(*layer, 0, false, 2));
    EXPECT_TRUE(layer->filters().empty());
}

TEST_F(BlurAndCostTest, ALayerNeverBlurredIsOnlyUnrasterised) {
    auto layer = Layer::make();
    layer->shouldRasterize = true;
    const auto writes = Layer::writes();
    EXPECT_FALSE(RingLayerView::setBlur(*layer, 0, false, 2));
    // The single write clears the rasterise flag. The second call finds nothing to change and must
    // not write, since this runs for layers that never had a blur.
    EXPECT_EQ(Layer::writes(), writes + 1);
    EXPECT_FALSE(layer->shouldRasterize());
    EXPECT_FALSE(RingLayerView::setBlur(*layer, 0, false, 2));
    EXPECT_EQ(Layer::writes(), writes + 1);
}

TEST_F(BlurAndCostTest, AScaleChangeUpdatesTheRasterisationScale) {
    auto layer = Layer::make();
    RingLayerView::setBlur(*layer, 2, false, 2);
    RingLayerView::setBlur(*layer, 2, false, 3);
    EXPECT_EQ(layer->rasterizationScale(), 3);
}

TEST_F(BlurAndCostTest, CostIsNotedOnlyInADeveloperBuild) {
    // The fixture has not switched to a developer build here, so even the window's start stays at
    // 0.
    RingLayerView::noteCost(0.001, 0.002, 4, 2);
    EXPECT_EQ(RingLayerView::cost.applies, 0);
    EXPECT_EQ(RingLayerView::cost.since, 0);
}

TEST_F(BlurAndCostTest, TheCostLineComesOncePerSecond) {
    devBuild();
    captureLog();
    // The line sorts reasons by count, then by name, and prints six of them, so e, the seventh, is
    // dropped.
    RingLayerView::whyDirty = {{"markDirty", 2}, {"hand", 5}, {"a", 1}, {"b", 1},
                               {"c", 1},         {"d", 1},    {"e", 1}};
    // In the line these appear as 1 tracked, 2.5 ms, 3 bands, 4 untracked, 1.25 ms printed as 1.2,
    // and 1 structural.
    RingLayerView::tracks = {1, 2.5, 3, 4, 1.25, 1};
    RingLayerView::armed = 1;
    // The first window runs from media time 0.
    RingLayerView::noteCost(0.001, 0.002, 4, 2);
    runUntilIdle();
    auto cost = lines("[BAND-COST]");
    ASSERT_EQ(cost.size(), 1u);
    EXPECT_NE(cost[0].find("[BAND-COST] 1 applies, 4 posed, 2 described, build=1.0ms total=2.0ms "
                           "/1000.0s · armed 1 · tracked 1 (3 bands) 2.5ms · untracked 4 1.2ms · "
                           "structural 1 · why hand×5 markDirty×2 a×1 b×1 c×1 d×1"),
              std::string::npos)
        << cost[0];
    EXPECT_TRUE(RingLayerView::whyDirty.empty());
    EXPECT_EQ(RingLayerView::tracks.n, 0);
    // Half a second after the last line the window is still open, so this apply is only added up.
    // The next advance brings it to 1.2 seconds, and the second line covers both applies: 1 + 2 =
    // 3 posed and 0 + 1 = 1 described.
    advance(0.5);
    RingLayerView::noteCost(0.001, 0.003, 1, 0);
    runUntilIdle();
    EXPECT_EQ(lines("[BAND-COST]").size(), 1u);
    advance(0.7);
    RingLayerView::noteCost(0.001, 0.003, 2, 1);
    runUntilIdle();
    cost = lines("[BAND-COST]");
    ASSERT_EQ(cost.size(), 2u);
    EXPECT_NE(cost[1].find("[BAND-COST] 2 applies, 3 posed, 1 described"), std::string::npos)
        << cost[1];
}

TEST_F(BlurAndCostTest, AWindowWithoutSpritesClosesSilentlyAndKeepsTheStatistics) {
    devBuild();
    captureLog();
    RingLayerView::tracks.n = 3;
    // Nothing posed and nothing described still closes the window: the applies return to 0 without
    // a line, while the tracking numbers stay.
    RingLayerView::noteCost(0.001, 0.002, 0, 0);
    runUntilIdle();
    EXPECT_TRUE(logged.empty());
    EXPECT_EQ(RingLayerView::tracks.n, 3);
    EXPECT_EQ(RingLayerView::cost.applies, 0);
}

}  // namespace
}  // namespace kestramond
