#include "Platform/runtime/RunLoop.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/Timer.h"
#include "Platform/testing/PlatformFixture.h"

namespace {

using platform::MainQueue;
using platform::RunLoop;
using platform::Timer;
using platform::WorkItem;

class RunLoopTest : public platform::testing::PlatformFixture {
protected:
    struct Fired {
        std::string what;
        double at;  // seconds since the test began
    };
    std::function<void()> note(std::string what) {
        return [this, what] { fired.push_back({what, clock().uptime() - start}); };
    }
    double start = platform::ManualClock::kStartUptime;
    std::vector<Fired> fired;
};

// Delayed blocks and a repeating timer interleave by due time, and each runs with the clock at its
// own time, not at the end of the advance.
TEST_F(RunLoopTest, AdvanceFiresDelayedBlocksAndTimersInDueOrderEachAtItsTime) {
    MainQueue::asyncAfter(0.5, note("late"));
    MainQueue::asyncAfter(0.2, note("early"));
    Timer::scheduled(0.3, true, [this](Timer&) { note("tick")(); });
    MainQueue::asyncAfter(0.3, note("tie"));
    advance(0.95);

    std::vector<std::pair<std::string, double>> got;
    for (const auto& f : fired) got.emplace_back(f.what, f.at);
    std::vector<std::pair<std::string, double>> expected = {
        {"early", 0.2}, {"tick", 0.3}, {"tie", 0.3}, {"late", 0.5}, {"tick", 0.6}, {"tick", 0.9}};
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].first, expected[i].first) << "fire " << i;
        EXPECT_NEAR(got[i].second, expected[i].second, 1e-9) << "fire " << i;
    }
}

TEST_F(RunLoopTest, NothingFiresBeforeItsTimeAndSmallStepsStillReachIt) {
    MainQueue::asyncAfter(0.3, note("due"));
    advance(0.1);
    advance(0.1);
    EXPECT_TRUE(fired.empty());
    advance(0.1);  // 0.1 + 0.1 + 0.1 is not exactly 0.3 in doubles
    ASSERT_EQ(fired.size(), 1u);
}

// A block that runs a loop of its own until answered, as a modal dialog does: the blocks queued
// behind it in the same turn run inside that loop, in the order queued, before those queued since;
// each runs once.
TEST_F(RunLoopTest, BlocksQueuedBehindAModalLoopRunInsideIt) {
    std::vector<std::string> order;
    bool answered = false;
    MainQueue::async([&] {
        order.push_back("modal");
        MainQueue::async([&] { order.push_back("queued in the modal"); });
        for (int turn = 0; turn < 10 && !answered; ++turn) RunLoop::main().runOnce(0);
        order.push_back(answered ? "answered" : "never answered");
    });
    MainQueue::async([&] { order.push_back("behind it"); });
    MainQueue::async([&] {
        order.push_back("answer");
        answered = true;
    });
    RunLoop::main().runOnce(0);
    RunLoop::main().runOnce(0);
    EXPECT_EQ(order, (std::vector<std::string>{"modal", "behind it", "answer", "queued in the modal",
                                               "answered"}));
}

TEST_F(RunLoopTest, CancelledWorkItemNeverRuns) {
    WorkItem delayed = MainQueue::asyncAfter(0.3, note("delayed"));
    WorkItem posted(note("posted"));
    MainQueue::async(posted);
    // Cancelled by a block that runs earlier in the same turn as the item.
    WorkItem sameTurn(note("same turn"));
    MainQueue::asyncAfter(0.5, [sameTurn] { sameTurn.cancel(); });
    MainQueue::asyncAfter(0.5, sameTurn);

    posted.cancel();
    delayed.cancel();
    advance(1.0);

    EXPECT_TRUE(fired.empty());
    EXPECT_TRUE(delayed.isCancelled());
}

TEST_F(RunLoopTest, TimerInvalidatedInItsOwnBlockStopsAndOneShotTimerEndsInvalid) {
    int ticks = 0;
    Timer repeating = Timer::scheduled(1.0, true, [&](Timer& t) {
        if (++ticks == 2) t.invalidate();
    });
    Timer once = Timer::scheduled(0.5, false, [](Timer&) {});
    EXPECT_TRUE(once.isValid());
    advance(10);
    EXPECT_EQ(ticks, 2);
    EXPECT_FALSE(repeating.isValid());
    EXPECT_FALSE(once.isValid());
}

// A loop that was stalled (the clock jumped) fires a repeating timer once, not once per missed
// interval, and keeps its phase.
TEST_F(RunLoopTest, StalledLoopSkipsMissedTimerFires) {
    Timer::scheduled(1.0, true, [this](Timer&) { note("tick")(); });
    clock().advance(3.5);
    runUntilIdle();
    ASSERT_EQ(fired.size(), 1u);
    advance(0.4);
    EXPECT_EQ(fired.size(), 1u);
    advance(0.1);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_NEAR(fired[1].at, 4.0, 1e-9);
}

TEST_F(RunLoopTest, BeforeWaitingObserversRunInOrderOnceTheWorkIsDone) {
    std::vector<std::string> order;
    RunLoop::main().addBeforeWaitingObserver(20, [&] { order.push_back("second"); });
    RunLoop::main().addBeforeWaitingObserver(10, [&] { order.push_back("first"); });
    auto removed = RunLoop::main().addBeforeWaitingObserver(15, [&] { order.push_back("gone"); });
    RunLoop::main().removeObserver(removed);
    MainQueue::async([&] {
        order.push_back("block");
        MainQueue::async([&] { order.push_back("posted by block"); });
    });
    RunLoop::main().runOnce(0);
    RunLoop::main().runOnce(0);
    EXPECT_EQ(order, (std::vector<std::string>{"block", "posted by block", "first", "second"}));
}

// A turn wakes at its start, sleeps once its work is done, and wakes again before a source it
// waited for is served; a turn with work left never sleeps.
TEST_F(RunLoopTest, WakeObserversFrameEachSleep) {
    std::vector<std::string> order;
    RunLoop::main().addWakeObserver(0, [&] { order.push_back("wake"); });
    RunLoop::main().addBeforeWaitingObserver(std::numeric_limits<int>::max(),
                                             [&] { order.push_back("sleep"); });
    MainQueue::async([&] {
        order.push_back("block");
        MainQueue::async([&] { order.push_back("posted"); });
    });
    RunLoop::main().runOnce(0);
    EXPECT_EQ(order, (std::vector<std::string>{"wake", "block"}));
    RunLoop::main().runOnce(0);
    EXPECT_EQ(order, (std::vector<std::string>{"wake", "block", "wake", "posted", "sleep"}));

    order.clear();
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    auto id = RunLoop::main().addFdSource(fds[0], [&] {
        char c;
        [[maybe_unused]] ssize_t r = read(fds[0], &c, 1);
        order.push_back("source");
    });
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    RunLoop::main().runOnce(0);
    RunLoop::main().removeFdSource(id);
    close(fds[0]);
    close(fds[1]);
    EXPECT_EQ(order, (std::vector<std::string>{"wake", "sleep", "wake", "source"}));
}

TEST_F(RunLoopTest, StopEndsRunAndAStopBeforeRunIsNotLost) {
    MainQueue::async([] { RunLoop::main().stop(); });
    RunLoop::main().run();  // returns because the block stops it

    RunLoop::main().stop();
    RunLoop::main().run();  // returns at once
    SUCCEED();
}

TEST_F(RunLoopTest, FdSourceRunsWhenReadableAndNeverAfterRemoval) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    int calls = 0;
    auto id = RunLoop::main().addFdSource(fds[0], [&] {
        char c;
        while (read(fds[0], &c, 1) == 1) {
        }
        ++calls;
    });
    fcntl(fds[0], F_SETFL, O_NONBLOCK);
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    runUntilIdle();
    EXPECT_EQ(calls, 1);

    ASSERT_EQ(write(fds[1], "y", 1), 1);
    RunLoop::main().removeFdSource(id);
    runUntilIdle();
    EXPECT_EQ(calls, 1);
    close(fds[0]);
    close(fds[1]);
}

// The subject is another thread: its post must wake the main loop.
TEST_F(RunLoopTest, BlockPostedFromAnotherThreadRunsOnTheMainThread) {
    bool ranOnMain = false;
    std::atomic<bool> done{false};
    std::thread poster([&] {
        MainQueue::async([&] {
            ranOnMain = MainQueue::isCurrent();
            done = true;
        });
    });
    EXPECT_TRUE(waitUntil([&] { return done.load(); }, 10));
    poster.join();
    EXPECT_TRUE(ranOnMain);
}

// Wake-ups before the loop wakes count as one; once it has woken, the next one wakes it again.
// A wake-up lost here leaves the loop waiting for good.
TEST_F(RunLoopTest, WakeUpsFromAnotherThreadEndEachWaitAfterTheLoopWoke) {
    const auto wakeFromAnotherThread = [](int times) {
        std::thread([times] {
            for (int i = 0; i < times; ++i) RunLoop::main().wakeUp();
        }).join();
    };
    constexpr double kLongWait = 600;
    wakeFromAnotherThread(3);
    RunLoop::main().runOnce(kLongWait);
    wakeFromAnotherThread(1);
    RunLoop::main().runOnce(kLongWait);
    // The loop's own wake-up, as a before-waiting observer asks for another turn.
    bool asked = false;
    auto id = RunLoop::main().addBeforeWaitingObserver(0, [&] {
        if (!asked) RunLoop::main().wakeUp();
        asked = true;
    });
    RunLoop::main().runOnce(kLongWait);
    RunLoop::main().removeObserver(id);
    EXPECT_TRUE(asked);
}

}  // namespace
