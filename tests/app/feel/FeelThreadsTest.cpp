#include <gtest/gtest.h>

#include "Kestramond/feel/Haptics.h"
#include "Kestramond/feel/NavThud.h"
#include "Platform/runtime/SerialQueue.h"
#include "tests/app/feel/FeelFixture.h"

namespace kestramond {
namespace {

using platform::SerialQueue;

class FeelThreads : public testing::FeelFixture {
protected:
    void TearDown() override {
        // Back to waiting for the test's hand, once the threads have finished.
        NavThud::audioQueue().setMode(std::nullopt);
        Haptics::hapticQueue().setMode(std::nullopt);
        FeelFixture::TearDown();
    }
};

// This test verifies the threads of sound and haptics as the program runs them: the warm-up on a
// queue of its own while the main thread already plays, the players started on the audio queue's
// thread, the pulses and the delayed pulses on the haptic queue's thread.
TEST_F(FeelThreads, WarmUpWhilePlayingAndEachQueueOnItsThread) {
    NavThud::audioQueue().setMode(SerialQueue::Mode::thread);
    Haptics::hapticQueue().setMode(SerialQueue::Mode::thread);
    SerialQueue utility("Kestramond.Test.FeelUtility");
    utility.setMode(SerialQueue::Mode::thread);
    utility.async(
        [voices = ConfigManager::shared().config().soundCueVoice] { NavThud::prewarm(voices); });
    constexpr int kRounds = 20;
    int started = 0;
    for (int i = 0; i < kRounds; ++i) {
        started += NavThud::play(SoundCue::hover) ? 1 : 0;
        started += NavThud::play(SoundCue::openMenu, i % 2 == 1) ? 1 : 0;
        started += NavThud::play(SoundCue::whoosh, false, 0.1 * i) ? 1 : 0;
        Haptics::play(std::vector<HapticStep>{{4, 0}, {5, 20}});
    }
    EXPECT_EQ(started, 3 * kRounds);
    clock().advance(0.05);
    // Every first pulse, and the second pulse of the last pattern only.
    ASSERT_TRUE(waitUntil([&] { return pulses().size() == kRounds + 1; }, 30));
    ASSERT_TRUE(waitUntil([&] { return sounds().size() == 3 * kRounds + 1; }, 30));
    EXPECT_EQ(pulses().back().pulse, 5);
    std::size_t warmUps = 0;
    for (const auto& s : sounds()) warmUps += s.label == "warm-up" ? 1 : 0;
    EXPECT_EQ(warmUps, 1u);
}

}  // namespace
}  // namespace kestramond
