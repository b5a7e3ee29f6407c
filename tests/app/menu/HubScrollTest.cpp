// The hooks other parts of the program open into the ring: the Pomodoro's scroll, switching the
// Pomodoro off, and another program taking the keyboard from the open ring for a second.

#include <gtest/gtest.h>

#include "Kestramond/dials/PomodoroCapsuleWindow.h"
#include "Kestramond/dials/RingDials.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/session/RingPointer.h"
#include "KestramondCore/kinds/Pomodoro.h"
#include "OpenRingFixture.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/Window.h"
#include "Platform/foundation/DistributedNotificationCenter.h"

namespace kestramond {
namespace {

class HubScroll : public testing::OpenRingFixture {
protected:
    void SetUp() override {
        OpenRingFixture::SetUp();
        openOn({layer("L", pills(8))});
    }
    // The gestures that reached the Pomodoro, meaningful or not.
    std::size_t ups() { return logged("[POMODORO] up ").size(); }
    std::size_t downs() { return logged("[POMODORO] down ").size(); }
};

// This test verifies the Pomodoro's steps: one per 60 points of a gesture, the cool-down,
// momentum ignored, nothing with the feature off.
TEST_F(HubScroll, AScrollStepsThePomodoro) {
    ring->ringDials().handlePomodoroScroll(30, false);
    EXPECT_EQ(ups(), 0u);
    ring->ringDials().handlePomodoroScroll(30, false);
    EXPECT_EQ(ups(), 1u);
    ring->ringDials().handlePomodoroScroll(60, false);  // within 0.35 s
    EXPECT_EQ(ups(), 1u);
    advance(0.4);
    ring->ringDials().handlePomodoroScroll(-90, true);
    EXPECT_EQ(downs(), 0u);
    ring->ringDials().handlePomodoroScroll(-60, false);
    EXPECT_EQ(downs(), 1u);
    advance(0.4);
    editConfig([](RadialConfig& c) { c.pomodoroEnabled = false; });
    ring->ringDials().handlePomodoroScroll(90, false);
    EXPECT_EQ(ups(), 1u);
}

// This test verifies that a busy ring drops the scroll while the sum gathered so far waits for
// the next allowed one.
TEST_F(HubScroll, ABusyRingKeepsTheSum) {
    const std::vector<std::pair<const char*, std::function<void(bool)>>> busy = {
        {"alternates", [this](bool on) { model->altLayerActive = on; }},
        {"a drilled folder",
         [this](bool on) {
             ring->ringFolders().submenuPathForTesting() =
                 on ? std::vector<SliceConfig>{pill("f")} : std::vector<SliceConfig>{};
         }},
        {"arrange mode", [this](bool on) { model->editArrangeMode = on; }},
        {"a recentre glide",
         [this](bool on) { ring->ringPointer().isRecenterGlidingForTesting() = on; }},
        {"a committed session",
         [this](bool on) { ring->ringFiring().sessionCommittedForTesting() = on; }},
        {"an inline confirm",
         [this](bool on) {
             model->confirmFlankPillID =
                 on ? std::optional<platform::Uuid>(platform::Uuid::random()) : std::nullopt;
         }},
    };
    for (const auto& [name, set] : busy) {
        SCOPED_TRACE(name);
        advance(0.4);
        const std::size_t before = ups();
        ring->ringDials().handlePomodoroScroll(30, false);
        set(true);
        ring->ringDials().handlePomodoroScroll(30, false);
        EXPECT_EQ(ups(), before);
        set(false);
        ring->ringDials().handlePomodoroScroll(30, false);
        EXPECT_EQ(ups(), before + 1);
    }
    ring->setVisible(false);
    advance(0.4);
    const std::size_t hidden = ups();
    ring->ringDials().handlePomodoroScroll(90, false);
    EXPECT_EQ(ups(), hidden);
}

// This test verifies that switching the Pomodoro off leaves the ring's Pomodoro idle; an active
// one's capsule plays its dismissal (collapsed, then shrinking away) before it hides, an idle
// one's is synced hidden at once.
TEST_F(HubScroll, SwitchingThePomodoroOff) {
    for (const bool active : {false, true}) {
        SCOPED_TRACE(active ? "active" : "idle");
        Pomodoro running;
        if (active) {
            running.run = Pomodoro::Run::running;
            running.startedAt = clock().now();
        }
        model->pomodoro = running;
        PomodoroCapsuleWindow& capsule = PomodoroCapsuleWindow::shared();
        if (active) capsule.update(running, 60, 30);
        ring->ringDials().hubScrollForTesting().pomodoroTimer =
            platform::Timer::scheduled(0.25, true, [](platform::Timer&) {});
        clearLog();
        ring->ringDials().pomodoroSwitchedOff();
        EXPECT_EQ(model->pomodoro.peek(), Pomodoro{});
        EXPECT_FALSE(ring->ringDials().hubScroll().pomodoroTimer.isValid());
        // The fade starts by collapsing the capsule; the sync that follows hides it.
        const std::vector<std::string> renders = logged("[POMCAP]");
        EXPECT_EQ(!renders.empty() && renders.back().find("forceCollapsed=true") !=
                                          std::string::npos,
                  active);
        EXPECT_EQ(capsule.isShowing(), active) << "the dismissal shows before the capsule goes";
        advance(0.5);
        EXPECT_EQ(capsule.isShowing(), active) << "shrinking away";
        advance(0.5);
        EXPECT_FALSE(capsule.isShowing());
        EXPECT_EQ(logged("[POMODORO]").back(),
                  std::string("[POMODORO] switched off (was active: ") +
                      (active ? "true" : "false") + ")");
    }
    RadialMenuController bare;
    StandInCalls::clear();
    bare.ringDials().pomodoroSwitchedOff();
    EXPECT_TRUE(StandInCalls::all().empty());
}

// This test verifies the keyboard yield: the open, key ring gives up the key window and cannot
// take it for a second; a parked ring ignores the notice.
TEST_F(HubScroll, TheRingYieldsTheKeyboardForASecond) {
    ring->ringDials().armDictationYield();
    ring->ringDials().armDictationYield();  // once per process
    ring->panel()->orderFrontRegardless();
    ring->panel()->makeKeyWindow();
    ASSERT_TRUE(ring->panel()->isKeyWindow());
    platform::DistributedNotificationCenter::default_().post("com.kestramond.yieldKeyboard");
    runUntilIdle();
    EXPECT_FALSE(ring->panel()->isKeyWindow());
    EXPECT_FALSE(ring->panel()->canBecomeKey());
    EXPECT_EQ(logged("[YIELD]").size(), 1u);
    advance(0.99);
    EXPECT_FALSE(ring->panel()->canBecomeKey());
    advance(0.02);
    EXPECT_TRUE(ring->panel()->canBecomeKey());
    EXPECT_FALSE(ring->panel()->isKeyWindow());  // it does not take the keyboard back itself

    ring->panel()->makeKeyWindow();
    ring->panel()->setAlphaValue(0.01);
    platform::DistributedNotificationCenter::default_().post("com.kestramond.yieldKeyboard");
    runUntilIdle();
    EXPECT_TRUE(ring->panel()->isKeyWindow());
    EXPECT_EQ(logged("[YIELD]").size(), 1u);
}

}  // namespace
}  // namespace kestramond
