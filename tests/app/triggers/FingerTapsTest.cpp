// Hyper finger taps and the trackpad bindings: taps on main, their bodies on the tap thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "EngineFixture.h"
#include "Kestramond/arrange/ArrangeDrag.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Kestramond/triggers/TouchMonitor.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimInput.h"
#include "Platform/sim/SimMultitouch.h"

namespace kestramond {
namespace {

using namespace testing::keys;

class FingerTapsTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        RadialMenuController::setShared(&controller);
        engine->start("cmd+k", "");
        engine->hyperKeyEnabled = true;
        engine->updateHyperOptions(true, HyperKeySpec::QuickPress::escape,
                                   HyperKeySpec::MouseStamp{true, false, false, false},
                                   HyperKeySpec::defaultFingerTaps(),
                                   HyperKeySpec::defaultModifierHolds());
        settle();
    }
    void TearDown() override {
        RadialMenuController::setShared(nullptr);
        EngineFixture::TearDown();
    }
    RadialMenuController controller;
};

// This test verifies a finger-tap ring: two fingers with the hyper key held open context, held by
// the key; the same tap again closes it; three fingers open window, released when the key comes up
// (with no quick press). Without the hyper key a tap does nothing.
TEST_F(FingerTapsTest, TapsOpenCloseAndTheKeyReleases) {
    padTap(2);
    EXPECT_TRUE(calls.empty());
    input().keyDown(kHyper, 0);
    padTap(2);
    controller.setVisible(true);
    padTap(2);
    EXPECT_FALSE(controller.isVisible());
    EXPECT_EQ(
        logged("[LIFECYCLE] dismiss"),
        std::vector<std::string>{"[LIFECYCLE] dismiss reason=hyper finger tap again after=?"});
    engine->setMenuIsOpen(false);
    ringOpen = false;
    padTap(3);
    input().keyUp(kHyper, 0);
    settle();
    EXPECT_EQ(calls, (std::vector<std::string>{"fired context hyper ", "trigger context",
                                               "fired window hyper ", "trigger window",
                                               "release window parked=0"}));
    EXPECT_EQ(logged("[HYPERTAP]"),
              (std::vector<std::string>{"[HYPERTAP] hyper + 2 fingers → context (held by caps)",
                                        "[HYPERTAP] hyper + 2 fingers again → close context",
                                        "[HYPERTAP] hyper + 3 fingers → window (held by caps)",
                                        "[HYPERTAP] caps up → release window"}));
    EXPECT_TRUE(journal().effects<platform::sim::EventPosted>().empty());
}

// This test verifies the clicks a bound finger count makes while the hyper key is held: swallowed,
// but a one-finger click on a pill of a finger-tap ring is a click.
TEST_F(FingerTapsTest, BoundClicksAreSwallowed) {
    input().keyDown(kHyper, 0);
    EXPECT_FALSE(input().mouseDown().has_value());
    input().mouseUp();
    padTap(1);
    HotkeyManager::pillHoveredForTap = true;
    EXPECT_TRUE(input().mouseDown().has_value());
    input().mouseUp();
    HotkeyManager::pillHoveredForTap = false;
    EXPECT_EQ(logged("[HYPERTAP] left click"),
              std::vector<std::string>{
                  "[HYPERTAP] left click swallowed (hyper held, 1-finger tap bound)"});
}

// This test verifies the pad binding's lift and twist: a resting finger's lift reaches the ring's
// controller, a twist over the open ring flips the alternates lock (with its door on).
TEST_F(FingerTapsTest, LiftsAndTwists) {
    using Contact = platform::sim::SimMultitouch::Contact;
    engine->updatePadClickTrigger("Main");
    settle();
    ASSERT_TRUE(multitouch().isStarted(multitouch().device(1)));
    controller.ringPointer().handCatchForTesting().handCaught = true;
    padTap(1, 0.5);
    // The lift's first step on the controller lets a caught hand go.
    EXPECT_FALSE(controller.ringPointer().handCatch().handCaught);
    // Two fingers turning like a coin: the line between them turns past 35°.
    TouchMonitor::menuOpenHint = true;
    auto twistWith = [&](int first) {
        auto* pad = multitouch().device(1);
        multitouch().frame(pad, {Contact{.id = first, .x = 0.4f, .y = 0.5f},
                                 Contact{.id = first + 1, .x = 0.6f, .y = 0.5f}});
        advance(0.02);
        multitouch().frame(pad, {Contact{.id = first, .x = 0.45f, .y = 0.4f},
                                 Contact{.id = first + 1, .x = 0.55f, .y = 0.6f}});
        settle();
    };
    twistWith(1);  // no ring: nothing
    engine->setMenuIsOpen(true);
    twistWith(3);
    EXPECT_EQ(calls, (std::vector<std::string>{"altLayer 1", "altLock 1", "altLayer 0"}));
}

// This test verifies a pad binding on a machine without the multitouch framework: the console
// says the stream is unavailable.
TEST_F(FingerTapsTest, APadBindingWithoutTheStreamSaysSo) {
    TouchMonitor::stop();
    TouchMonitor::resetForTests();
    multitouch().setImagePresent(false);
    engine->updatePadClickTrigger("Main");
    settle();
    EXPECT_FALSE(TouchMonitor::available);
    EXPECT_EQ(consoleLines().back(),
              "Kestramond: pad-click trigger bound but the multitouch stream is unavailable (no "
              "Force Touch trackpad, or MultitouchSupport changed).");
}

// This test verifies the threads: finger taps, glide takes and hand reads on main and another
// thread while pointer events stream through the tap.
TEST_F(FingerTapsTest, MainThreadReadsWhileEventsStream) {
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done.load()) {
            (void)engine->takeGlideHand();
            (void)engine->trustedPointerCG.load();
            (void)HotkeyManager::lastFlickVector.load();
        }
    });
    input().keyDown(kHyper, 0);
    for (int i = 0; i < 100; ++i) {
        input().moveTo({100.0 + i, 100.0 + (i % 7)});
        if (i % 10 == 0) padTap(4);
        settle();
    }
    input().keyUp(kHyper, 0);
    done = true;
    reader.join();
    settle();
    EXPECT_FALSE(logged("[HYPERTAP] hyper + 4 fingers").empty());
}

// This test verifies that a finger tap during an arrange drag is part of the drag: neither the
// hyper finger tap nor the pad's four-finger tap opens anything, each says why; once the drag
// ends the same taps open again.
TEST_F(FingerTapsTest, TapsWaitOutAnArrangeDrag) {
    engine->updatePadClickTrigger("Window");
    engine->updatePadGestureStyle("tap");
    settle();
    ASSERT_TRUE(TouchMonitor::onFourFingerTap);
    input().keyDown(kHyper, 0);
    HotkeyManager::editPressPointSet = true;
    padTap(2);
    input().keyUp(kHyper, 0);
    settle();
    TouchMonitor::onFourFingerTap(std::nullopt);
    settle();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(HotkeyManager::triggeredAt.load(), 0);
    EXPECT_EQ(logged("[HYPERTAP] tap"),
              std::vector<std::string>{"[HYPERTAP] tap ignored — an arrange drag is in progress"});
    EXPECT_EQ(logged("[PADTAP] tap "),
              std::vector<std::string>{"[PADTAP] tap ignored — an arrange drag is in progress"});

    HotkeyManager::editPressPointSet = false;
    TouchMonitor::onFourFingerTap(std::nullopt);
    settle();
    EXPECT_EQ(calls, (std::vector<std::string>{"fired window pad ", "trigger window",
                                               "release window parked=0"}));
    EXPECT_GT(HotkeyManager::triggeredAt.load(), 0);
}

}  // namespace
}  // namespace kestramond
