#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/LogPrintf.h"
#include "Kestramond/session/RingClock.h"
#include "Kestramond/session/SatCloseState.h"
#include "Kestramond/view/AnimSpeed.h"
#include "KestramondCore/layout/FolderClose.h"
#include "KestramondCore/layout/HouseSpring.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/runtime/Clock.h"
#include "tests/app/menu/OpenRingFixture.h"

namespace kestramond {
namespace {

using Closing = KestramondModel::ClosingRing;
using RunKind = SatCloseRun::Kind;

class ProgressSprings : public testing::OpenRingFixture {
protected:
    void TearDown() override {
        AnimSpeed::override.reset();
        OpenRingFixture::TearDown();
    }
    // One display frame: the clock moves on and the springs step at its time.
    void frame(double dt = 1.0 / 120) {
        advance(dt);
        ring->ringClock().stepProgressSprings(platform::Clock::shared().uptime());
    }
    // Frames until no spring runs (at most twenty seconds of them).
    int framesToRest() {
        int n = 0;
        while (!ring->ringClock().springs().list.empty() && n < 2400) {
            frame();
            ++n;
        }
        return n;
    }
    // Root pill 1 with its satellite of `petals` open.
    void satelliteOpen(std::vector<SliceConfig> petals) {
        openOn({layer("A", pills(4))});
        model->satelliteParent = 1;
        model->satelliteSlices = std::move(petals);
        model->fanOpen = true;
    }
};

// This test verifies the stepping rules: a spring added to an empty list waits one frame, its
// first step is capped at 1/120 s however late the frame, later steps at 0.05 s; it settles on
// its target with a final write and its completion; the empty list forgets the frame time.
TEST_F(ProgressSprings, StepsFromTheSecondFrameWithCappedStepsAndSettleOnTheTarget) {
    int settled = 0;
    ring->ringFiring().startConfirmPull(1, [&] { ++settled; });
    ASSERT_EQ(ring->ringClock().springs().list.size(), 1u);
    frame();
    EXPECT_EQ(model->confirmPullT.peek(), 0) << "the first frame only records the time";
    EXPECT_EQ(ring->ringClock().springsForTesting().list[0]->writes, 0);

    frame(0.5);  // a late frame: the first step is still 1/120 s
    double value = 0, velocity = 0;
    HouseSpring::step(value, velocity, 1, HouseSpring::omega, 0.68, 1.0 / 120);
    EXPECT_DOUBLE_EQ(model->confirmPullT.peek(), value);

    frame(0.5);  // later steps are capped at 0.05 s
    HouseSpring::step(value, velocity, 1, HouseSpring::omega, 0.68, 0.05);
    EXPECT_DOUBLE_EQ(model->confirmPullT.peek(), value);

    framesToRest();
    EXPECT_EQ(model->confirmPullT.peek(), 1);
    EXPECT_EQ(settled, 1);
    EXPECT_TRUE(ring->ringClock().springs().list.empty());
    EXPECT_FALSE(ring->ringClock().springs().confirmPull->live);
    const auto lines = logged("[SPRING]");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].starts_with("[SPRING] ")) << lines[0];
    frame();
    EXPECT_EQ(ring->ringClock().springs().lastTime, 0) << "an empty list forgets the frame time";
}

// This test verifies two confirm pulls in a row: the first stops at once without its completion
// and leaves without another write; the second runs on from the value the first had reached.
TEST_F(ProgressSprings, ASecondPullTakesOverFromTheFirst) {
    int firstDone = 0, secondDone = 0;
    ring->ringFiring().startConfirmPull(1, [&] { ++firstDone; });
    const auto first = ring->ringClock().springs().confirmPull;
    frame();
    for (int i = 0; i < 6; ++i) frame();
    const double reached = model->confirmPullT.peek();
    const int firstWrites = first->writes;
    ASSERT_GT(reached, 0);
    ASSERT_LT(reached, 1);

    ring->ringFiring().startConfirmPull(0, [&] { ++secondDone; });
    EXPECT_FALSE(first->live);
    EXPECT_EQ(ring->ringClock().springs().list.size(), 2u);
    frame();
    EXPECT_EQ(first->writes, firstWrites) << "a retired handle makes no more writes";
    EXPECT_EQ(ring->ringClock().springs().list.size(), 1u);
    EXPECT_LT(model->confirmPullT.peek(), reached);
    EXPECT_GT(model->confirmPullT.peek(), 0) << "from where the first had got to";
    framesToRest();
    EXPECT_EQ(model->confirmPullT.peek(), 0);
    EXPECT_EQ(firstDone, 0);
    EXPECT_EQ(secondDone, 1);
}

// This test verifies the speed factor: slow animations step every spring at 0.12 of real time,
// a developer override replaces it, and `runningFor` reports the scaled time.
TEST_F(ProgressSprings, SlowAnimationsScaleEveryStepAndTheRunningTime) {
    struct Case {
        const char* name;
        bool slow;
        std::optional<double> override;
        double factor;
    } cases[] = {
        {"normal", false, std::nullopt, 1},
        {"slow animations", true, std::nullopt, 0.12},
        {"override", true, 0.5, 0.5},
    };
    for (const auto& c : cases) {
        editConfig([&](RadialConfig& config) { config.slowAnimations = c.slow; });
        AnimSpeed::override = c.override;
        model->satOpenT = 0.0;
        ring->ringFolders().startSatOpenTimer();
        frame();
        frame();
        double value = 0, velocity = 0;
        HouseSpring::step(value, velocity, 1, HouseSpring::omega, 0.68, c.factor / 120);
        EXPECT_NEAR(model->satOpenT.peek(), value, 1e-9) << c.name;
        const auto running = ring->ringClock().springs().satOpen->runningFor();
        ASSERT_TRUE(running) << c.name;
        EXPECT_NEAR(*running, 2.0 / 120 * c.factor, 1e-6) << c.name;
        framesToRest();
        EXPECT_FALSE(ring->ringClock().springs().satOpen->runningFor())
            << c.name << ": none once retired";
        frame();  // a frame with no spring: the next one added waits a frame again
    }
}

// This test verifies a satellite closed while its open spring is half way: the spring retires,
// the open reach jumps to 1, and the close starts from the reach the open had got to, with the
// close picture's petals (no empty add seat) and a line naming the open's backward close.
TEST_F(ProgressSprings, ASatelliteClosedHalfOpenClosesFromTheReachItHadGot) {
    SliceConfig addSeat;
    addSeat.isAddSeat = true;
    satelliteOpen({pill("a", 0), addSeat, pill("b", 2)});
    model->tornIndex = 2;
    model->satOpenT = 0.0;
    ring->ringFolders().startSatOpenTimer();
    for (int i = 0; i < 8; ++i) frame();
    const auto open = ring->ringClock().springs().satOpen;
    const double ran = *open->runningFor();

    ring->ringFolders().captureSatCloseSnapshot(RunKind::folder);
    EXPECT_FALSE(open->live);
    EXPECT_EQ(model->satOpenT.peek(), 1);
    const double start = FolderClose::startElapsed(ran);
    EXPECT_DOUBLE_EQ(model->satCloseT.peek(), FolderClose::reachElapsed(start));
    EXPECT_LT(model->satCloseT.peek(), 1);
    ASSERT_TRUE(ring->ringFolders().satClose().run);
    EXPECT_DOUBLE_EQ(ring->ringFolders().satClose().run->elapsed, start);
    EXPECT_EQ(model->satCloseParent.peek(), 1);
    ASSERT_EQ(model->satCloseSlices.peek().size(), 2u);
    EXPECT_EQ(model->satCloseSlices.peek()[0].label, "a");
    EXPECT_EQ(model->satCloseSlices.peek()[1].label, "b");
    EXPECT_EQ(model->satCloseSlices.peek()[1].slot, 2);
    EXPECT_NE(model->closingRing.peek(), Closing::none);
    const auto lines = logged("[SATCLOSE] captured");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0],
              "[SATCLOSE] captured 2 petals parent=1 torn=2 — the open backwards close "
              "from reach " +
                  std::string(logText("%.2f", model->satCloseT.peek())));

    ring->ringFolders().clearSatCloseAnim();
    EXPECT_FALSE(ring->ringFolders().satClose().run);
    EXPECT_TRUE(model->satCloseSlices.peek().empty());
    EXPECT_EQ(model->satCloseParent.peek(), std::nullopt);
    EXPECT_EQ(model->satCloseT.peek(), 0);
    EXPECT_EQ(model->closingRing.peek(), Closing::none);
}

// This test verifies the menu's close with a satellite open: the picture takes the alternates
// as the ring shows them on the seats of the unswapped petals, starts at the reach it shows,
// with no ring beneath, and names the menu's close.
TEST_F(ProgressSprings, AMenuClosedWithASatelliteOpenTakesTheMenusClose) {
    satelliteOpen({withAlt(pill("a", 0)), pill("b", 3)});
    model->firedShowsAlternate = true;
    model->satOpenT = 0.75;
    ring->ringFolders().captureSatCloseSnapshot(RunKind::menu);
    ASSERT_EQ(model->satCloseSlices.peek().size(), 2u);
    EXPECT_EQ(model->satCloseSlices.peek()[0].label, "a alt");
    EXPECT_EQ(model->satCloseSlices.peek()[0].slot, 0);
    EXPECT_EQ(model->satCloseSlices.peek()[1].slot, 3);
    EXPECT_EQ(model->satCloseT.peek(), 0.75);
    EXPECT_EQ(model->closingRing.peek(), Closing::none);
    ASSERT_TRUE(ring->ringFolders().satClose().run);
    EXPECT_EQ(ring->ringFolders().satClose().run->kind, RunKind::menu);
    EXPECT_EQ(logged("[SATCLOSE] captured"),
              (std::vector<std::string>{
                  "[SATCLOSE] captured 2 petals parent=1 torn=nil — the menu's close from reach "
                  "0.75"}));
}

// This test verifies a snapshot with no fan open: only the open spring retires and the open
// reach goes to 1; the probe channel's line says why nothing was captured.
TEST_F(ProgressSprings, NoFanOpenCapturesNothing) {
    platform::UserDefaults::standard().set(DebugLog::kProbesKey, std::string("SATCLOSE"));
    openOn({layer("A", pills(4))});
    model->satelliteSlices = pills(3, "s");
    model->satOpenT = 0.2;
    ring->ringFolders().startSatOpenTimer();
    ring->ringFolders().captureSatCloseSnapshot(RunKind::folder);
    EXPECT_FALSE(ring->ringClock().springs().satOpen->live);
    EXPECT_EQ(model->satOpenT.peek(), 1);
    EXPECT_FALSE(ring->ringFolders().satClose().run);
    EXPECT_TRUE(model->satCloseSlices.peek().empty());
    EXPECT_EQ(logged("[SATCLOSE]"),
              (std::vector<std::string>{"[SATCLOSE] NOT captured — petals=3 parent=nil torn=nil"}));
}

// This test verifies that a spring writes the model only when its value changes, and that an
// empty list with the ring hidden stops the frame clock.
TEST_F(ProgressSprings, WritesOnlyChangesAndStopsTheClockWhenDone) {
    withFrameClock();
    int notified = 0;
    auto watch = model->confirmPullT.subscribe([&] { ++notified; });
    model->confirmPullT = 1.0;
    notified = 0;
    ring->ringFiring().startConfirmPull(1, nullptr);
    EXPECT_TRUE(ring->ringClock().frameLink()) << "a spring starts the frame clock on the panel";
    advance(0.1);
    EXPECT_TRUE(ring->ringClock().springs().list.empty())
        << "already at rest: it settles on its first step";
    EXPECT_EQ(notified, 0) << "an unchanged value notifies nobody";
    EXPECT_FALSE(ring->ringClock().frameLink()) << "the ring is hidden: the clock stops";
}

}  // namespace
}  // namespace kestramond
