#include "Platform/runtime/SerialQueue.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Platform/runtime/Semaphore.h"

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
