/*
 * Runs blocks through `GlobalQueue` in its three modes: at once on the caller, held until `drain`,
 * and on other threads. The mode is shared by the whole process and outlives a test, so each test
 * sets its own first, and those that leave `threads` put it back at the end.
 */
#include "Platform/runtime/GlobalQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <latch>
#include <thread>
#include <vector>

#include "Platform/testing/PlatformFixture.h"

namespace {

using platform::GlobalQueue;
using platform::QualityOfService;

TEST(GlobalQueue, InlineRunsTheBlockBeforeReturning) {
    GlobalQueue::setMode(GlobalQueue::Mode::inline_);
    // A default id stands for no thread, so the comparison also fails if the block has not run by
    // the time `async` returns.
    std::thread::id ranOn;
    GlobalQueue::async(QualityOfService::userInitiated,
                       [&] { ranOn = std::this_thread::get_id(); });
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    GlobalQueue::setMode(GlobalQueue::Mode::threads);
}

TEST(GlobalQueue, ManualHoldsBlocksInOrderUntilDrainedAndAModeChangeDropsThem) {
    GlobalQueue::setMode(GlobalQueue::Mode::manual);
    std::vector<int> ran;
    GlobalQueue::async(QualityOfService::utility, [&] {
        ran.push_back(1);
        // Queued while `drain` is running and behind block 2, yet the same `drain` call still runs
        // it, which gives 1, 2, 3.
        GlobalQueue::async(QualityOfService::utility, [&] { ran.push_back(3); });
    });
    GlobalQueue::async(QualityOfService::background, [&] { ran.push_back(2); });
    EXPECT_TRUE(ran.empty());
    EXPECT_TRUE(GlobalQueue::drain());
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(GlobalQueue::drain());
    GlobalQueue::async(QualityOfService::utility, [&] { ran.push_back(4); });
    // Block 4 is still waiting here. Had the switch to `inline_` run it instead of dropping it,
    // `ran` would hold four entries below.
    GlobalQueue::setMode(GlobalQueue::Mode::inline_);
    GlobalQueue::setMode(GlobalQueue::Mode::manual);
    EXPECT_FALSE(GlobalQueue::drain());
    EXPECT_EQ(ran.size(), 3u);
    GlobalQueue::setMode(GlobalQueue::Mode::threads);
}

TEST(GlobalQueue, ThreadsRunBlocksOffTheCallingThreadAtTheSameTime) {
    GlobalQueue::setMode(GlobalQueue::Mode::threads);
    // Two blocks that each wait for the other can only finish when they run at once.
    static std::latch both(2);
    // Static, as a block may still be running if the wait below times out and the test returns.
    static std::atomic<int> done{0};
    static std::atomic<bool> offCaller{true};
    static std::thread::id caller;
    caller = std::this_thread::get_id();
    for (int i = 0; i < 2; ++i) {
        GlobalQueue::async(QualityOfService::userInteractive, [] {
            if (std::this_thread::get_id() == caller) offCaller = false;
            both.arrive_and_wait();
            ++done;
        });
    }
    EXPECT_TRUE(platform::testing::waitUntil([] { return done.load() == 2; }, 30));
    EXPECT_TRUE(offCaller.load());
}

}  // namespace
