// The developer stall tracer over the real main run loop: passes and busy time from its wake and
// sleep observers, traces of long passes in and outside watch windows, the pass census and the
// slow-pass report. Its workers never run here: the tests take their rounds themselves.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "Kestramond/diagnostics/StallTracer.h"
#include "Kestramond/log/FrameMeter.h"
#include "Platform/foundation/Bundle.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/sim/SimThreadSampler.h"
#include "Platform/testing/PlatformFixture.h"
#include "tests/app/log/LogCapture.h"

namespace kestramond {
namespace {

class StallTracerTest : public platform::testing::PlatformFixture {
protected:
    virtual bool developer() const { return true; }
    void SetUp() override {
        PlatformFixture::SetUp();
        platform::Bundle::main().setDeveloperBuild(developer());
        threadSampler().setStack({0x1010, 0x2020, 0x3030, 0x4040, 0x5050});
        threadSampler().setSymbol(0x1010, "/usr/lib/libsystem_kernel.dylib", "mach_msg_trap",
                                  0x1000);
        threadSampler().setSymbol(0x2020, "/usr/lib/libsystem_pthread.dylib", "cond_wait",
                                  0x2000);
        threadSampler().setSymbol(0x3030, "/opt/Kestramond", "_ZN10kestramond4drawEv", 0x3000);
        threadSampler().setSymbol(0x4040, "/opt/Kestramond", std::nullopt, 0);
    }
    StallTracer& tracer() { return StallTracer::shared(); }
    // One main-loop turn whose work takes `seconds`, with `during` run at its end.
    void pass(double seconds, const std::function<void()>& during = {}) {
        platform::MainQueue::async([this, seconds, during] {
            clock().advance(seconds);
            if (during) during();
        });
        platform::RunLoop::main().runOnce(0);
    }
    // A pass of `ms` polled by the tracer at its pace.
    void polledPass(double ms, bool inWindow) {
        const double step = inWindow ? StallPoll::kWindowInterval : StallPoll::kInterval;
        pass(0, [&] {
            for (double t = step; t <= ms / 1000 + 1e-9; t += step) {
                clock().advance(step);
                tracer().pollOnce();
            }
        });
    }
};

class StallTracerOutsideDevTest : public StallTracerTest {
protected:
    bool developer() const override { return false; }
};

TEST_F(StallTracerOutsideDevTest, OnlyADeveloperBuildTraces) {
    testing::LogCapture log;
    tracer().start();
    tracer().watch("open #1 (cold)", 0.6);
    EXPECT_FALSE(tracer().isRunning());
    pass(0.02);
    EXPECT_EQ(tracer().busySeconds(), 0);
    EXPECT_TRUE(threadSampler().workers().empty());
    runUntilIdle();
    EXPECT_TRUE(log.startingWith("[STALL-TRACE]").empty());
}

TEST_F(StallTracerTest, OneStartMakesOneWorkerAndThePassesAddUp) {
    tracer().start();
    tracer().start();
    EXPECT_TRUE(tracer().isRunning());
    EXPECT_EQ(threadSampler().workers(), std::vector<std::string>{StallTracer::kTracerThread});
    tracer().stop();
    tracer().start();
    EXPECT_EQ(threadSampler().workers().size(), 2u);

    // The observers came once: each pass is counted once into the busy time.
    const double before = tracer().busySeconds();
    pass(0.02);
    advance(1);  // asleep between turns
    pass(0.03);
    EXPECT_NEAR(tracer().busySeconds() - before, 0.05, 1e-6);
    // A pass under way counts so far.
    pass(0, [&] {
        clock().advance(0.004);
        EXPECT_NEAR(tracer().busySeconds() - before, 0.054, 1e-6);
    });
}

TEST_F(StallTracerTest, ALongPassIsTracedWithItsStackAndTheLastMark) {
    tracer().start();
    FrameMeter::shared().beginSession("open");
    FrameMeter::shared().mark("fire");
    testing::LogCapture log;
    polledPass(30, false);
    polledPass(120, false);
    runUntilIdle();
    const auto traces = log.startingWith("[STALL-TRACE]");
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_EQ(traces[0],
              "[STALL-TRACE] main thread 56ms late, last mark 'fire' \u2014 \u2026 < "
              "Kestramond`kestramond::draw()+48 < Kestramond`?+0 < 0x5050");
    FrameMeter::shared().endSession();
}

TEST_F(StallTracerTest, AWatchWindowTracesALongPassEveryTenMillisecondsUpToSixTimes) {
    tracer().start();
    testing::LogCapture log;
    tracer().watch("folder open", 5);
    polledPass(70, true);
    runUntilIdle();
    const auto traces = log.startingWith("[STALL-TRACE]");
    ASSERT_EQ(traces.size(), 7u);
    EXPECT_EQ(traces[0],
              "[STALL-TRACE] folder open \u2014 watching 5000 ms: traces from 10 ms late, a long "
              "pass every 10 ms");
    for (int i = 1; i <= 6; ++i)
        EXPECT_TRUE(traces[i].starts_with("[STALL-TRACE] folder open +" + std::to_string(i * 10) +
                                          "ms pass " + std::to_string(i * 10) +
                                          "ms, last mark '"))
            << traces[i];

    // The main thread's CPU over the first 400 ms of the window.
    threadSampler().setTargetCpuNanos(1'000'000'000);
    tracer().watch("open #2 (warm)", 0.3);
    threadSampler().setTargetCpuNanos(1'012'500'000);
    advance(0.4);
    EXPECT_TRUE(log.contains("[WINDOW-CPU] open #2 (warm): main thread 12.5 ms CPU in 400 ms"));

    // A stack that cannot be taken gives no trace.
    threadSampler().setStack({});
    log.clear();
    tracer().watch("again", 5);
    polledPass(30, true);
    runUntilIdle();
    EXPECT_EQ(log.startingWith("[STALL-TRACE]").size(), 1u);
}

TEST_F(StallTracerTest, PassLoggingFeedsTheCensusAndTheSlowPassReport) {
    tracer().start();
    pass(0.001);
    tracer().setPassLog(true);
    tracer().setPassLog(true);  // clears again, no second sampler
    EXPECT_EQ(threadSampler().workers(),
              (std::vector<std::string>{StallTracer::kTracerThread, StallTracer::kSamplerThread}));
    threadSampler().setTargetCpuNanos(5'000'000);
    pass(0.0005);
    pass(0.005);
    pass(0.012, [&] {
        threadSampler().setTargetCpuNanos(14'000'000);
        tracer().sampleOnce();
    });
    pass(0.0005, [&] { tracer().sampleOnce(); });
    EXPECT_EQ(tracer().passCensus(1),
              "4 passes/s (<1ms 2 \u00b7 1\u20134 0 \u00b7 4\u20138 1 \u00b7 \u22658 1), 18.0 ms/s "
              "awake, 9.0 ms/s CPU; the \u22658 ms passes: 12.0 ms wall, 9.0 ms CPU on average");
    const auto report = tracer().slowPassReport(8, 2);
    ASSERT_FALSE(report.empty());
    EXPECT_EQ(report[0], "[SLOWPASS] 1 samples in 1 slow passes, 1 in normal ones (4 passes)");
    EXPECT_NE(std::find(report.begin(), report.end(),
                        "[SLOWPASS] leaf 100.0%  libsystem_kernel.dylib`mach_msg_trap"),
              report.end())
        << ::testing::PrintToString(report);
    // Turning it on again restarts the census; clearing empties the report.
    tracer().setPassLog(true);
    tracer().clearSamples();
    EXPECT_TRUE(tracer().passCensus(1).starts_with("0 passes/s"));
    EXPECT_EQ(tracer().slowPassReport(8, 2).size(), 1u);
    // A sample taken while the loop sleeps is not kept.
    tracer().sampleOnce();
    EXPECT_EQ(tracer().slowPassReport(8, 2)[0],
              "[SLOWPASS] 0 samples in 0 slow passes, 0 in normal ones (0 passes)");
}

TEST_F(StallTracerTest, DemanglesOnlyTheProgramsOwnNames) {
    EXPECT_EQ(StallTracer::demangle("_ZN10kestramond4drawEv"), "kestramond::draw()");
    EXPECT_EQ(StallTracer::demangle("__ZN10kestramond4drawEv"), "kestramond::draw()");
    EXPECT_EQ(StallTracer::demangle("mach_msg_trap"), "mach_msg_trap");
    EXPECT_EQ(StallTracer::demangle("_Znot-a-name"), "_Znot-a-name");
}

}  // namespace
}  // namespace kestramond
