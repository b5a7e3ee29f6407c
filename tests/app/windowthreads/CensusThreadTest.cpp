// The window census with its queue on a thread of its own, asked from another thread.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Kestramond/windows/WindowCensus.h"
#include "Kestramond/windows/WindowHandles.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/runtime/SerialQueue.h"
#include "Platform/sim/Desktop.h"
#include "Platform/testing/PlatformFixture.h"

namespace kestramond {
namespace {

using CensusThreadTest = platform::testing::PlatformFixture;

// This test verifies that a count asked from any thread is read on the census queue's thread
// and answered on the main queue, while the main thread goes on.
TEST_F(CensusThreadTest, CountsReadOffTheMainThread) {
    const pid_t notes = desktop().launch({0, "com.example.Notes", "Notes", "", ""}).pid;
    desktop().foreignWindows = {{40, notes, "Notes", 0, {0, 0, 400, 300}},
                                {41, notes, "Notes", 0, {0, 0, 400, 300}}};
    // The queue exists from its first use; from then on it runs on its own thread.
    WindowCensus::countsLater({}, nullptr);
    runUntilIdle();
    auto* queue = platform::SerialQueue::named(WindowCensus::kQueueLabel);
    ASSERT_TRUE(queue);
    queue->setMode(platform::SerialQueue::Mode::thread);
    std::map<std::string, std::optional<int>> counts;
    std::atomic<bool> answeredOnMain{false};
    std::thread asker([&] {
        WindowCensus::countsLater({"com.example.Notes"}, [&](const auto& got, double) {
            counts = got;
            answeredOnMain = platform::MainQueue::isCurrent();
        });
    });
    asker.join();
    EXPECT_TRUE(waitUntil([&] { return answeredOnMain.load(); }, 10));
    EXPECT_EQ(counts, (std::map<std::string, std::optional<int>>{{"com.example.Notes", 2}}));
    queue->setMode(std::nullopt);
    WindowHandles::shared().reset();
}

}  // namespace
}  // namespace kestramond
