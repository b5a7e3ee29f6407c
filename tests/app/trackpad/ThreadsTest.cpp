// The touch monitor across its threads: frames on the trackpad's own thread while the main
// thread reads the peak and swaps the callbacks, and another thread (as the event tap does) sets
// the click flag, counts gesture frames, asks for landing clusters and feeds gesture touches.
// The thread-sanitizer build runs this folder.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "Kestramond/triggers/TouchScope.h"
#include "Platform/sim/SimMultitouch.h"
#include "TrackpadFixture.h"

namespace kestramond {
namespace {

using testing::Contact;
using testing::hand;

class ThreadsTest : public testing::TrackpadFixture {};

// This test verifies that the three threads share the monitor safely and that, once the frames
// are in, the count and the callbacks' work are whole.
TEST_F(ThreadsTest, FramesWhileMainAndTheTapThreadTouchTheMonitor) {
    std::atomic<bool> done{false};
    std::atomic<int> clusters{0};
    std::thread tap([&] {
        const platform::GestureTouch touches[] = {
            {1, {0.3, 0.5}, platform::GestureTouch::Phase::moved},
            {2, {0.4, 0.5}, platform::GestureTouch::Phase::moved},
            {3, {0.5, 0.5}, platform::GestureTouch::Phase::stationary}};
        while (!done.load()) {
            {
                std::lock_guard guard(TouchMonitor::lock);
                TouchMonitor::clickDuringTouch = true;
                ++TouchMonitor::burstGestureFrames;
            }
            clusters += TouchMonitor::landingCluster(true);
            TouchMonitor::noteTouches(std::span<const platform::GestureTouch>(touches));
            (void)TouchMonitor::anyFingerTapWanted.load();
        }
    });

    int taps = 0;
    int twists = 0;
    int releases = 0;
    // A script of frames the pad's thread delivers while main works: four fingers tap, two
    // turn like a coin, one rests and lifts.
    std::vector<std::vector<Contact>> script;
    for (int round = 0; round < 25; ++round) {
        script.push_back(hand(4));
        script.push_back(hand(4, 4));
        script.push_back({});
        script.push_back({{.id = 10, .x = 0.4f}, {.id = 11, .x = 0.6f}});
        script.push_back({{.id = 10, .x = 0.45f, .y = 0.4f}, {.id = 11, .x = 0.55f, .y = 0.6f}});
        script.push_back({{.id = 10, .x = 0.45f, .y = 0.4f}});
        script.push_back({});
    }
    int peakSum = 0;
    for (std::size_t i = 0; i < script.size(); ++i) {
        multitouch().post(pad(), script[i]);
        peakSum += TouchMonitor::touchPeak();
        TouchMonitor::onFingerTap = [&taps](int, std::optional<platform::Point>) { ++taps; };
        TouchMonitor::onFourFingerTap = [](std::optional<platform::Point>) {};
        TouchMonitor::onTwist = [&twists] { ++twists; };
        TouchMonitor::onRelease = [&releases] { ++releases; };
        if (i % 7 == 3) TouchMonitor::menuOpenHint = true;
        if (i % 50 == 0) TouchScope::shared().show();
        if (i % 50 == 25) TouchScope::shared().hide();
        advance(0.02);
    }
    multitouch().settle();
    done = true;
    tap.join();
    settle();
    EXPECT_EQ(TouchMonitor::fingersDown.load(), 0);
    EXPECT_GT(twists, 0);
    // How many taps, releases and clusters the timing allowed varies from run to run.
    (void)taps;
    (void)releases;
    (void)peakSum;
}

}  // namespace
}  // namespace kestramond
