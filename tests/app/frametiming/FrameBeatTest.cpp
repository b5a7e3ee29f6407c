// Frame beats: the step's clamped time, swapping steps, the run's report and its bounds.

#include <gtest/gtest.h>

#include "Kestramond/view/FrameBeat.h"
#include "Platform/runtime/DisplayLink.h"
#include "Platform/sim/Desktop.h"
#include "Platform/testing/PlatformFixture.h"
#include "tests/app/log/LogCapture.h"

namespace kestramond {
namespace {

// Drives FrameBeat on a manual clock through the simulated display link and checks what its step
// receives, when the link lives and what gets logged. The fixture moves time in whole 120 Hz
// periods, or in one jump to imitate a held main thread. Tests then read the beat's stamps and the
// captured log lines, so the log capture is created before the beat it listens to.
constexpr double kBeatFrame = 1.0 / 120;

class FrameBeatTest : public platform::testing::PlatformFixture {
protected:
    void frames(int count) {
        for (int i = 0; i < count; ++i) advance(kBeatFrame);
    }
    // The main thread held for `seconds`: the link's next frame comes that late.
    void stall(double seconds) {
        // One jump, then one idle pass, makes a single late frame: 0.2 s gives the step one call,
        // not 24.
        clock().advance(seconds);
        runUntilIdle();
    }
};

TEST_F(FrameBeatTest, StepsGetThePeriodFirstAndAClampedGapAfter) {
    FrameBeat beat("strip move");
    std::vector<double> dts;
    beat.run(nullptr, [&](double dt) {
        dts.push_back(dt);
        return true;
    });
    ASSERT_TRUE(beat.isRunning());
    EXPECT_EQ(platform::DisplayLink::liveCount(), 1);
    frames(2);
    stall(0.2);
    ASSERT_EQ(dts.size(), 3u);
    EXPECT_NEAR(dts[0], kBeatFrame, 1e-9);
    EXPECT_NEAR(dts[1], kBeatFrame, 1e-9);
    EXPECT_EQ(dts[2], FrameBeat::maxStep);

    // A second run swaps the step and keeps the frames.
    int second = 0;
    // The step ends the run by answering false on its second call, so the third frame below finds
    // no link. The stamps then hold 3 + 2 = 5 frames.
    beat.run(nullptr, [&](double) { return ++second < 2; });
    frames(3);
    EXPECT_EQ(dts.size(), 3u);
    EXPECT_EQ(second, 2);
    EXPECT_FALSE(beat.isRunning());
    EXPECT_EQ(beat.stamps.size(), 5u);
    EXPECT_EQ(platform::DisplayLink::liveCount(), 0);
}

TEST_F(FrameBeatTest, ARunReportsFromItsEighthFrame) {
    // Eight frames span seven gaps: 7 x 8.33 ms = 58 ms, logged as 0.06s. The two spare frames
    // after the stop must not reach the step.
    struct Case {
        int stopAt;  // the frame whose step answers false
        bool line;
    } cases[] = {{7, false}, {8, true}};
    for (const Case& c : cases) {
        testing::LogCapture log;
        FrameBeat beat("dial wheel");
        int n = 0;
        beat.run(nullptr, [&](double) { return ++n < c.stopAt; });
        frames(c.stopAt + 2);
        runUntilIdle();
        EXPECT_EQ(n, c.stopAt);
        const auto lines = log.startingWith("[FRAMES:dial wheel]");
        if (c.line)
            EXPECT_EQ(lines, (std::vector<std::string>{
                                 "[FRAMES:dial wheel] 0.06s 8 frames steady=0ms/s dropped=0 worst=8ms"}));
        else
            EXPECT_TRUE(lines.empty());
    }
}

TEST_F(FrameBeatTest, StopReportsOnceAndALongRunKeepsItsLastFrames) {
    testing::LogCapture log;
    FrameBeat beat("strip flip");
    beat.stop();  // not running: nothing
    beat.run(nullptr, [](double) { return true; });
    frames(3000);
    stall(0.03);  // the last frame comes 21.7 ms after its due: 2 frames dropped
    beat.stop();
    beat.stop();
    runUntilIdle();
    EXPECT_EQ(beat.stamps.size(), FrameBeat::maxFrames);
    const auto lines = log.startingWith("[FRAMES:strip flip]");
    ASSERT_EQ(lines.size(), 1u);
    // 2400 kept frames have 2399 gaps: 2398 steady ones make 19.98 s and the stalled one adds 0.03
    // s, hence 20.01s.
    EXPECT_EQ(lines[0].substr(0, lines[0].find(" steady")), "[FRAMES:strip flip] 20.01s 2400 frames");
    EXPECT_NE(lines[0].find("dropped=2 worst=30ms"), std::string::npos) << lines[0];
}

TEST_F(FrameBeatTest, ABeatGoneBeforeItsLinkStopsSilently) {
    testing::LogCapture log;
    {
        // Twenty frames are more than a report needs, so the silence comes from destroying the
        // beat without stop().
        FrameBeat beat("strip card");
        beat.run(nullptr, [](double) { return true; });
        frames(20);
    }
    EXPECT_EQ(platform::DisplayLink::liveCount(), 0);
    frames(2);
    runUntilIdle();
    EXPECT_TRUE(log.startingWith("[FRAMES:").empty());
}

TEST_F(FrameBeatTest, WithoutAScreenNothingRuns) {
    desktop().setScreens({});
    FrameBeat beat("dial wheel");
    beat.run(nullptr, [](double) { return true; });
    EXPECT_FALSE(beat.isRunning());
    // The step is stored even though no link could be started.
    EXPECT_TRUE(static_cast<bool>(beat.step));
}

}  // namespace
}  // namespace kestramond
