// The goo A/B run: the notification's values, the override, the opens and the gap statistics.
#include <string>
#include <vector>

#include "Kestramond/diagnostics/GooAB.h"
#include "Platform/foundation/DistributedNotificationCenter.h"
#include "tests/app/menu/OpenRingFixture.h"

namespace kestramond {
namespace {

class GooABTest : public testing::OpenRingFixture {
protected:
    void SetUp() override {
        OpenRingFixture::SetUp();
        RadialMenuController::setShared(ring.get());
        GooAB::observe();
    }
    void TearDown() override {
        RadialMenuController::gooPassOverride.reset();
        OpenRingFixture::TearDown();
    }
    void post(platform::UserInfo info = {}) {
        platform::DistributedNotificationCenter::default_().post(GooAB::kNotification,
                                                                 std::move(info));
        runUntilIdle();
    }
};

// This test verifies a run without user info: passes 3, eight opens each closed after 0.55 s and
// measured, one a second, then the closing line; the override stays.
TEST_F(GooABTest, ANotificationWithoutValuesRunsEightOpens) {
    post();
    EXPECT_EQ(logged("[AB] ==="), std::vector<std::string>{"[AB] === arm passes=3 reps=8 ==="});
    EXPECT_EQ(RadialMenuController::gooPassOverride, 3);
    EXPECT_TRUE(ring->isVisible());
    advance(0.55);
    EXPECT_FALSE(ring->isVisible());
    ASSERT_EQ(logged("[AB] passes=").size(), 1u);
    EXPECT_TRUE(logged("[AB] passes=")[0].starts_with("[AB] passes=3 rep=0 frames="));
    advance(0.45);
    EXPECT_TRUE(ring->isVisible()) << "the next repetition opens";
    for (int i = 0; i < 7; ++i) advance(1);
    EXPECT_EQ(logged("[AB] passes=").size(), 8u);
    EXPECT_EQ(logged("[AB] ===").back(), "[AB] === arm passes=3 complete ===");
    EXPECT_FALSE(ring->isVisible());
    advance(5);
    EXPECT_EQ(RadialMenuController::gooPassOverride, 3);
}

struct GooABValuesCase {
    const char* name;
    platform::UserInfo info;
    int passes;
    int reps;
};

class GooABValues : public GooABTest, public ::testing::WithParamInterface<GooABValuesCase> {};

TEST_P(GooABValues, ValuesAreTextIntegersOrTheDefault) {
    post(GetParam().info);
    EXPECT_EQ(RadialMenuController::gooPassOverride, GetParam().passes);
    EXPECT_EQ(logged("[AB] ===").front(), "[AB] === arm passes=" +
                                               std::to_string(GetParam().passes) + " reps=" +
                                               std::to_string(GetParam().reps) + " ===");
    // No repetitions: closed at once, the ring never opened.
    if (GetParam().reps <= 0) {
        EXPECT_EQ(logged("[AB] ===").size(), 2u);
        EXPECT_FALSE(ring->isVisible());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, GooABValues,
    ::testing::Values(
        GooABValuesCase{"noGoo", {{"passes", std::string("0")}, {"reps", std::string("0")}}, 0, 0},
        GooABValuesCase{"signs", {{"passes", std::string("+2")}, {"reps", std::string("-3")}}, 2,
                        -3},
        GooABValuesCase{"numbersAreNotText",
                        {{"passes", std::int64_t{0}}, {"reps", std::string("0")}}, 3, 0},
        GooABValuesCase{"unparsable",
                        {{"passes", std::string("+-1")}, {"reps", std::string(" 2")}}, 3, 8},
        GooABValuesCase{"trailing", {{"passes", std::string("1x")}, {"reps", std::string("")}}, 3,
                        8},
        GooABValuesCase{"tooLarge", {{"passes", std::string("99999999999")}}, 3, 8}),
    [](const auto& info) { return std::string(info.param.name); });

// The worked examples: with 9 gaps the median is the fifth and p90 the ninth, with 10 the sixth
// and the tenth; 16 ms is on time, 16.1 ms late.
TEST_F(GooABTest, TheLineSumsUpTheSortedGaps) {
    auto stampsOf = [](const std::vector<double>& gapsMs) {
        std::vector<double> stamps{0};
        for (double g : gapsMs) stamps.push_back(stamps.back() + g / 1000);
        return stamps;
    };
    EXPECT_EQ(GooAB::repLine(3, 0, stampsOf({9, 1, 8, 2, 7, 3, 6, 4, 5})),
              "[AB] passes=3 rep=0 frames=9 median=5.0 p90=9.0 max=9.0 late>16ms=0");
    EXPECT_EQ(GooAB::repLine(0, 4, stampsOf({16, 16.1, 10, 9, 8, 7, 6, 5, 4, 3})),
              "[AB] passes=0 rep=4 frames=10 median=8.0 p90=16.1 max=16.1 late>16ms=1");
    EXPECT_EQ(GooAB::repLine(3, 1, {100}),
              "[AB] passes=3 rep=1 frames=0 median=0.0 p90=0.0 max=0.0 late>16ms=0");
}

}  // namespace
}  // namespace kestramond
