#include "Platform/runtime/SerialQueue.h"

#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/runtime/Semaphore.h"
#include "Platform/testing/PlatformFixture.h"

namespace {

using platform::Semaphore;
using platform::SerialQueue;

// The subject is the queue's own thread: blocks from two submitting threads each keep their order
// and never overlap.
TEST(SerialQueue, ThreadKeepsTheOrderOfEachSubmitterAndRunsOneBlockAtATime) {
    SerialQueue queue("Kestramond.Test.Order");
    queue.setMode(SerialQueue::Mode::thread);
    std::vector<int> seen;  // touched only by the queue's blocks
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    constexpr int kPerThread = 500;
    auto submit = [&](int base) {
        for (int i = 0; i < kPerThread; ++i) {
            queue.async([&, value = base + i] {
                if (running.fetch_add(1) != 0) overlapped = true;
                seen.push_back(value);
                running.fetch_sub(1);
            });
        }
    };
    std::thread a(submit, 0), b(submit, 10000);
    a.join();
    b.join();
    Semaphore done;
    queue.async([&] { done.signal(); });
    ASSERT_TRUE(done.wait(30));

    EXPECT_FALSE(overlapped);
    ASSERT_EQ(seen.size(), 2u * kPerThread);
    int lastA = -1, lastB = 9999;
    for (int v : seen) {
        int& last = v < 10000 ? lastA : lastB;
        EXPECT_EQ(v, last + 1);
        last = v;
    }
}

TEST(SerialQueue, DestroyingAThreadQueueFinishesWhatWasSubmitted) {
    std::atomic<int> ran{0};
    {
        SerialQueue queue("Kestramond.Test.Finish");
        queue.setMode(SerialQueue::Mode::thread);
        for (int i = 0; i < 100; ++i) queue.async([&] { ++ran; });
    }
    EXPECT_EQ(ran.load(), 100);
}

// The subject is `sync` in each mode: it runs after what was submitted before it, returns only
// once it has run, and runs at once from one of the queue's own blocks.
TEST(SerialQueue, SyncRunsAfterEarlierBlocksInEveryMode) {
    for (SerialQueue::Mode mode :
         {SerialQueue::Mode::thread, SerialQueue::Mode::manual, SerialQueue::Mode::inline_}) {
        SerialQueue queue("Kestramond.Test.Sync");
        queue.setMode(mode);
        std::vector<int> seen;
        for (int i = 0; i < 3; ++i) queue.async([&, i] { seen.push_back(i); });
        queue.sync([&] {
            seen.push_back(3);
            queue.sync([&] { seen.push_back(4); });
        });
        EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4})) << static_cast<int>(mode);
    }
}

TEST(SerialQueue, ManualQueueRunsNothingUntilDrainedThenEverythingInOrder) {
    SerialQueue queue("Kestramond.Test.Manual");
    queue.setMode(SerialQueue::Mode::manual);
    std::vector<std::string> log;
    queue.async([&] {
        log.push_back("a");
        queue.async([&] { log.push_back("c (from a)"); });
    });
    queue.async([&] { log.push_back("b"); });
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(SerialQueue::named("Kestramond.Test.Manual"), &queue);
    EXPECT_TRUE(SerialQueue::drainAll());
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c (from a)"}));
    EXPECT_FALSE(queue.drain());
}

// The waiting blocks' storage is kept and used as a ring: blocks queued while it wraps round,
// and while it grows with blocks waiting on both sides of its end, still run in queued order.
TEST(SerialQueue, ManualQueueKeepsTheOrderWhileItsStorageWrapsAndGrows) {
    SerialQueue queue("Kestramond.Test.Ring");
    queue.setMode(SerialQueue::Mode::manual);
    std::vector<int> queued, ran;
    std::function<void(int)> submit = [&](int spawns) {
        const int id = static_cast<int>(queued.size());
        queued.push_back(id);
        queue.async([&, id, spawns] {
            ran.push_back(id);
            for (int i = 0; i < spawns; ++i) submit(0);
        });
    };
    struct Round {
        int blocks;
        int spawner;  // the block that queues more while the queue drains
        int spawns;
    };
    const Round rounds[] = {{10, 0, 20}, {5, 4, 0}, {13, 2, 40}, {3, 0, 90}, {70, 69, 1}};
    for (const Round& r : rounds) {
        for (int i = 0; i < r.blocks; ++i) submit(i == r.spawner ? r.spawns : 0);
        EXPECT_TRUE(queue.drain());
        EXPECT_EQ(ran, queued) << "after " << r.blocks << " blocks";
    }
    EXPECT_FALSE(queue.drain());
}

TEST(SerialQueue, InlineQueueRunsAtOnceAndABlockSubmittedInsideRunsAfterIt) {
    SerialQueue queue("Kestramond.Test.Inline");
    queue.setMode(SerialQueue::Mode::inline_);
    std::vector<std::string> log;
    queue.async([&] {
        queue.async([&] { log.push_back("inner"); });
        log.push_back("outer");
    });
    EXPECT_EQ(log, (std::vector<std::string>{"outer", "inner"}));
}

TEST(SerialQueue, SwitchingAManualQueueToThreadRunsWhatWaited) {
    SerialQueue queue("Kestramond.Test.Switch");
    queue.setMode(SerialQueue::Mode::manual);
    Semaphore done;
    queue.async([&] { done.signal(); });
    queue.setMode(SerialQueue::Mode::thread);
    EXPECT_TRUE(done.wait(30));
}

}  // namespace

namespace {

class SerialQueueAfter : public platform::testing::PlatformFixture {};

// The subject is a delayed block on a manual queue: due at an absolute deadline, in deadline order
// (equal deadlines in submission order), taken by the fixture's clock at its own time.
TEST_F(SerialQueueAfter, ManualQueuesTakeDelayedBlocksAtTheirDeadlines) {
    SerialQueue queue("Kestramond.Test.After");
    std::vector<std::pair<int, double>> ran;
    const double start = clock().uptime();
    auto note = [&](int id) { return [&, id] { ran.emplace_back(id, clock().uptime() - start); }; };
    queue.asyncAfter(0.14, note(3));
    queue.asyncAfter(0.07, note(1));
    queue.asyncAfter(0.07, note(2));
    queue.asyncAfter(-1, note(0));
    runUntilIdle();
    EXPECT_EQ(ran, (std::vector<std::pair<int, double>>{{0, 0}}));
    EXPECT_EQ(SerialQueue::nextDeadline(), start + 0.07);
    advance(0.1);
    advance(0.1);
    ASSERT_EQ(ran.size(), 4u);
    EXPECT_EQ(ran[1].first, 1);
    EXPECT_EQ(ran[2].first, 2);
    EXPECT_EQ(ran[3].first, 3);
    EXPECT_NEAR(ran[1].second, 0.07, 1e-9);
    EXPECT_NEAR(ran[3].second, 0.14, 1e-9);
    EXPECT_EQ(SerialQueue::nextDeadline(), std::nullopt);
    // Dropped with the rest of what waits.
    queue.asyncAfter(0.5, note(9));
    queue.discardPending();
    advance(1);
    EXPECT_EQ(ran.size(), 4u);
}

// The subject is a delayed block on an inline queue, run from the main loop's timer, and on a
// queue's own thread under the system clock.
TEST_F(SerialQueueAfter, InlineAndThreadQueues) {
    SerialQueue inlineQueue("Kestramond.Test.AfterInline");
    inlineQueue.setMode(SerialQueue::Mode::inline_);
    int inlineRuns = 0;
    inlineQueue.asyncAfter(0.2, [&] { ++inlineRuns; });
    advance(0.19);
    EXPECT_EQ(inlineRuns, 0);
    advance(0.01);
    EXPECT_EQ(inlineRuns, 1);

    // A thread queue watches a clock that moves by hand: it looks again often enough.
    SerialQueue threadQueue("Kestramond.Test.AfterThread");
    threadQueue.setMode(SerialQueue::Mode::thread);
    std::atomic<int> threadRuns{0};
    threadQueue.asyncAfter(0.05, [&] { ++threadRuns; });
    EXPECT_FALSE(waitUntil([&] { return threadRuns.load() > 0; }, 0.05));
    clock().advance(0.05);
    EXPECT_TRUE(waitUntil([&] { return threadRuns.load() == 1; }, 10));
}

}  // namespace
