#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "DialsFixture.h"
#include "Kestramond/view/dials/DialModel.h"
#include "Kestramond/view/dials/DialWheel.h"
#include "Platform/foundation/UserDefaults.h"

namespace kestramond {
namespace {

class DialWheelTest : public testing::DialsFixture {
protected:
    std::shared_ptr<DialModel> model = std::make_shared<DialModel>();
    DialWheel wheel;
    void SetUp() override {
        DialsFixture::SetUp();
        wheel.model = model;
    }
    void TearDown() override {
        wheel.stop();
        DialsFixture::TearDown();
    }
};

// This test verifies one coarse notch: the lit notch walks 0 → 35 → 34 → 33 as the face rolls
// (clockwise walks down), each left notch glows in the trail and fades, and the beat stops once
// spin and trail rest.
TEST_F(DialWheelTest, ACoarseNotchWalksTheLitNotchDownAndFades) {
    wheel.turn(30);
    EXPECT_TRUE(wheel.beat.isRunning());
    std::vector<int> walked{model->lit()};
    std::size_t longestTrail = 0;
    int framesRun = 0;
    while (wheel.beat.isRunning() && framesRun < 240) {
        frames(1);
        ++framesRun;
        if (model->lit() != walked.back()) {
            walked.push_back(model->lit());
            // The notch just left is in the trail, already faded by this frame.
            ASSERT_TRUE(model->trail().contains(walked[walked.size() - 2]));
            EXPECT_LT(model->trail().at(walked[walked.size() - 2]), 0.85);
        }
        longestTrail = std::max(longestTrail, model->trail().size());
    }
    EXPECT_EQ(walked, (std::vector<int>{0, 35, 34, 33}));
    EXPECT_LE(longestTrail, 3u);
    EXPECT_TRUE(model->trail().empty());
    EXPECT_DOUBLE_EQ(model->renderDeg(), 30);
    EXPECT_FALSE(wheel.beat.isRunning());
    EXPECT_LT(framesRun, 120) << "settles well within a second";
    EXPECT_EQ(logged("[FRAMES:dial wheel]").size(), 1u);
}

TEST_F(DialWheelTest, TurnsCancelOutAndResetStopsAtOnce) {
    wheel.turn(30);
    wheel.turn(-30);
    EXPECT_EQ(wheel.targetDeg, 0);
    frames(60);
    EXPECT_FALSE(wheel.beat.isRunning());
    EXPECT_EQ(model->renderDeg(), 0);

    wheel.turn(-90);
    frames(3);
    ASSERT_TRUE(wheel.beat.isRunning());
    EXPECT_LT(model->renderDeg(), 0);
    wheel.reset();
    EXPECT_FALSE(wheel.beat.isRunning());
    EXPECT_EQ(model->renderDeg(), 0);
    EXPECT_EQ(model->lit(), 0);
    EXPECT_TRUE(model->trail().empty());
    EXPECT_EQ(wheel.targetDeg, 0);
}

TEST_F(DialWheelTest, GrowFaceSpringsAndSettles) {
    wheel.growFace(90);
    EXPECT_EQ(model->faceDiameter(), 90);  // nothing to spring from
    frames(1);
    EXPECT_FALSE(wheel.beat.isRunning());

    wheel.growFace(60);
    frames(2);
    ASSERT_TRUE(model->faceDiameter());
    EXPECT_LT(*model->faceDiameter(), 90);
    EXPECT_GT(*model->faceDiameter(), 60);
    frames(240);
    EXPECT_EQ(model->faceDiameter(), 60);
    EXPECT_FALSE(wheel.targetD);
    EXPECT_FALSE(wheel.beat.isRunning());
}

// This test verifies the notch pulse: 1.08, or for a grown corner face as many points as a
// resting one pulses; the scale springs back to 1 afterwards.
TEST_F(DialWheelTest, KickPulsesByTheRestingFacesPoints) {
    model->parked = true;
    model->restDiameter = std::optional<double>(40);
    model->faceDiameter = std::optional<double>(120);
    wheel.kick();
    EXPECT_NEAR(model->tickScale(), 1.0267, 1e-4);
    runUntilIdle();
    EXPECT_EQ(model->tickScale(), 1);

    model->parked = false;
    wheel.kick();
    EXPECT_DOUBLE_EQ(model->tickScale(), 1.08);
}

TEST_F(DialWheelTest, WearMenuLookNotifiesOnce) {
    int notices = 0;
    auto watch = model->subscribe([&] { ++notices; });
    model->wearMenuLook();
    EXPECT_GT(notices, 0);
    EXPECT_TRUE(model->parked());
    EXPECT_EQ(model->faceDiameter(), kPill);
    EXPECT_FALSE(model->showsRim());
    notices = 0;
    model->wearMenuLook();
    EXPECT_EQ(notices, 0);
}

TEST_F(DialWheelTest, AReleasedModelStopsTheBeat) {
    wheel.turn(30);
    frames(1);
    model.reset();
    frames(1);
    EXPECT_FALSE(wheel.beat.isRunning());
    wheel.turn(30);  // only the sum changes
    EXPECT_EQ(wheel.targetDeg, 60);
    EXPECT_FALSE(wheel.beat.isRunning());
}

}  // namespace
}  // namespace kestramond
