// Ring keys on the tap: direction and layer keys the open ring (or the ring on its way) owns,
// their owed key-ups, the keyboard focus leaving the ring, and the hyper arrow.
#include <gtest/gtest.h>

#include <algorithm>

#include "EngineFixture.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/Window.h"
#include "Platform/sim/Desktop.h"

namespace kestramond {
namespace {

using namespace testing::keys;

constexpr std::uint16_t kRight = 124, kUp = 126, kOne = 18, kTwo = 19;

class RingKeysTest : public testing::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        engine->start("cmd+k", "");
        engine->onRingKey = [this](DirectionKeys::KeyEvent key) {
            calls.push_back("ringKey " + std::to_string(key.keyCode) +
                            (key.down ? " down" : " up") +
                            (key.kind == RingKeys::Kind::direction ? " direction" : " layer") +
                            (key.early ? " early" : ""));
        };
        engine->withRingKeys([](HotkeyManager::RingKeyState& state) {
            state.snapshot.liveDirectionKeys = {kRight, kUp};
            state.snapshot.laneLayerKeys[TriggerStep::Lane::main] = {kOne, kTwo};
            state.snapshot.openLayerKeys = {kOne, kTwo};
        });
        settle();
    }
};

// This test verifies an arrow over the open ring: the press and its release are swallowed and
// handed over; repeats are swallowed without being handed over; other keys pass.
TEST_F(RingKeysTest, ArrowsAreClaimedAndPaid) {
    engine->setMenuIsOpen(true);
    EXPECT_FALSE(input().keyDown(kRight, 0).has_value());
    EXPECT_FALSE(input().keyDown(kRight, 0, true).has_value());
    EXPECT_FALSE(input().keyUp(kRight, 0).has_value());
    EXPECT_TRUE(input().keyDown(kJ, 0).has_value());
    EXPECT_TRUE(input().keyUp(kJ, 0).has_value());
    settle();
    EXPECT_EQ(calls,
              (std::vector<std::string>{"ringKey 124 down direction", "ringKey 124 up direction"}));
    EXPECT_EQ(logged("[TAPKEY]").front(), "[TAPKEY] down 124 direction → the ring");
}

// This test verifies early layer keys: typed while the ring is on its way they are claimed as
// early, and the first one stays the gate's early key.
TEST_F(RingKeysTest, EarlyLayerKeys) {
    input().keyDown(kK, kCmd);
    EXPECT_FALSE(input().keyDown(kOne, 0).has_value());
    EXPECT_FALSE(input().keyDown(kTwo, 0).has_value());
    const auto early = engine->earlyLayerKey();
    ASSERT_TRUE(early);
    EXPECT_EQ(early->second, kOne);
    settle();
    EXPECT_EQ(calls, (std::vector<std::string>{"fired main hotkey ", "trigger main",
                                               "ringKey 18 down layer early",
                                               "ringKey 19 down layer early"}));
}

// This test verifies the focus: another app activated over the ring takes the keys while it shows
// a window above the ring's panel; a window of ours becoming key gives them back.
TEST_F(RingKeysTest, FocusLostToAnotherAppsWindowOverTheRing) {
    engine->setMenuIsOpen(true);
    engine->applicationActivated(999, "Notes");
    engine->windowCover.setAbovePidsForTests({999});
    EXPECT_TRUE(input().keyDown(kRight, 0).has_value());
    EXPECT_TRUE(input().keyUp(kRight, 0).has_value());
    engine->windowCover.setAbovePidsForTests({});
    EXPECT_FALSE(input().keyDown(kRight, 0).has_value());
    engine->windowCover.setAbovePidsForTests({999});
    // Its key-up is owed: it stays with the ring.
    EXPECT_FALSE(input().keyUp(kRight, 0).has_value());
    engine->ourWindowBecameKey();
    EXPECT_FALSE(engine->focusLeftTheRing.load());
    EXPECT_FALSE(input().keyDown(kRight, 0).has_value());
    EXPECT_EQ(logged("[FOCUS]"),
              (std::vector<std::string>{
                  "[FOCUS] 'Notes' activated over the open ring → the keys are its only while it "
                  "shows a window over the ring",
                  "[FOCUS] key passed through — the ring is open but not key",
                  "[FOCUS] a window of ours became key → keys back with the ring"}));
}

// This test verifies the focus through the desktop: the ring's panel resigns key as Notes comes
// to the front; its keys are Notes' while Notes shows a window above the panel; the panel
// becoming key again brings them back; an app activated over the open ring takes them too.
TEST_F(RingKeysTest, FocusFollowsTheDesktop) {
    // The ring's panel: a borderless panel that can become key.
    struct Panel : platform::Window {
        using Window::Window;
        bool canBecomeKey() const override { return true; }
    } panel({400, 300, 200, 200}, platform::StyleMask::borderless, platform::BackingStore::buffered,
            false);
    panel.setLevel(platform::WindowLevels::popUpMenu);
    panel.makeKeyAndOrderFront();
    engine->menuPanelWindowNumber = panel.windowNumber();
    engine->setMenuIsOpen(true);
    const auto notes = desktop().launch({0, "com.example.Notes", "Notes", "", ""});
    desktop().foreignWindows = {{90, notes.pid, "Notes", 200, {350, 432, 300, 300}}};
    platform::Application::shared().setKeyWindow(nullptr);
    desktop().activate(notes.pid);
    settle();
    EXPECT_TRUE(engine->focusLeftTheRing.load());
    EXPECT_EQ(engine->keysOwnerPid.load(), notes.pid);
    EXPECT_TRUE(input().keyDown(kRight, 0).has_value());
    EXPECT_TRUE(input().keyUp(kRight, 0).has_value());
    // Notes' window goes below the ring: the keys are the ring's at the cover's next look.
    desktop().foreignWindows[0].layer = 0;
    advance(0.3);
    EXPECT_FALSE(input().keyDown(kRight, 0).has_value());
    EXPECT_FALSE(input().keyUp(kRight, 0).has_value());
    desktop().foreignWindows[0].layer = 200;
    advance(0.3);
    panel.makeKeyAndOrderFront();
    settle();
    EXPECT_FALSE(engine->focusLeftTheRing.load());
    EXPECT_FALSE(input().keyDown(kRight, 0).has_value());
    EXPECT_FALSE(input().keyUp(kRight, 0).has_value());
    // Another app activated while the ring is open; with the ring closed nothing changes.
    desktop().activate(platform::sim::Desktop::kFinderPid);
    settle();
    EXPECT_EQ(engine->keysOwnerPid.load(), platform::sim::Desktop::kFinderPid);
    // A quick loss and return of the key status: at the notice's turn the panel is key again.
    platform::Application::shared().setKeyWindow(nullptr);
    panel.makeKeyAndOrderFront();
    engine->setMenuIsOpen(false);
    desktop().activate(notes.pid);
    settle();
    EXPECT_FALSE(engine->focusLeftTheRing.load());
    const auto focus = logged("[FOCUS]");
    ASSERT_FALSE(focus.empty());
    EXPECT_EQ(focus.front(),
              "[FOCUS] ring resigned key → 'Notes' holds the focus; the keys are its only while "
              "it shows a window over the ring");
    EXPECT_EQ(std::count(focus.begin(), focus.end(),
                         "[FOCUS] a window of ours became key → keys back with the ring"),
              2);
    EXPECT_EQ(std::count(focus.begin(), focus.end(),
                         "[FOCUS] 'Finder' activated over the open ring → the keys are its only "
                         "while it shows a window over the ring"),
              1);
}

// This test verifies the hyper arrow: Caps Lock and a held Command (hyper row "main") make Up
// open main as a tap, the arrow arriving as an early direction key; the press is the ring's.
TEST_F(RingKeysTest, TheHyperArrowOpensTheHeldKeysLane) {
    engine->hyperKeyEnabled = true;
    input().keyDown(kHyper, 0);
    input().setModifiers(kCmd, 55);
    EXPECT_FALSE(input().keyDown(kUp).has_value());
    settle();
    EXPECT_EQ(calls, (std::vector<std::string>{"fired main control ", "trigger main",
                                               "release main parked=1",
                                               "ringKey 126 down direction early"}));
    EXPECT_EQ(logged("[HYPERARROW]"),
              std::vector<std::string>{"[HYPERARROW] Caps Lock + command + 126 → open main as a "
                                       "tap — the arrow plays into it"});
}

}  // namespace
}  // namespace kestramond
