// Ring keys on the tap: direction and layer keys the open ring (or the ring on its way) owns,
// their owed key-ups, the keyboard focus leaving the ring, and the hyper arrow.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "EngineFixture.h"
#include "Kestramond/windows/ZonePanel.h"
#include "Platform/appkit/Application.h"
#include "Platform/appkit/Window.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimInput.h"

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

// This test verifies key-ups over the open ring: a direction key-up whose press went to the
// application is still the ring's; a layer key-up whose press was not claimed passes.
TEST_F(RingKeysTest, KeyUpsWithoutTheirPress) {
    engine->setMenuIsOpen(true);
    EXPECT_FALSE(input().keyUp(kUp, 0).has_value());
    EXPECT_TRUE(input().keyUp(kOne, 0).has_value());
    EXPECT_FALSE(input().keyDown(kOne, 0).has_value());
    EXPECT_FALSE(input().keyUp(kOne, 0).has_value());
    settle();
    EXPECT_EQ(calls, (std::vector<std::string>{"ringKey 126 up direction", "ringKey 18 down layer",
                                               "ringKey 18 up layer"}));
}

// This test verifies that a key typed into one of our panels while the ring is open is never
// claimed: it passes to the panel, with its line.
TEST_F(RingKeysTest, KeysInOurPanelsPass) {
    ZonePanel editor({100, 100, 300, 200}, platform::StyleMask::titled,
                     platform::BackingStore::buffered, false);
    editor.makeKeyAndOrderFront();
    engine->setMenuIsOpen(true);
    EXPECT_TRUE(input().keyDown(kRight, 0).has_value());
    EXPECT_TRUE(input().keyUp(kRight, 0).has_value());
    EXPECT_TRUE(input().keyDown(kOne, 0).has_value());
    settle();
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(logged("[TAPKEY]").front(),
              "[TAPKEY] 124 not claimed — live=true liveCount=2 keysLeft=false editorKey=true "
              "chord=false caps=false");
}

// This test verifies a key the open ring leaves to the application while it auto-repeats (Tab
// held in the hold mode): its line comes once per hold, again for the next hold and the next
// opening of the ring, not at every repeat.
TEST_F(RingKeysTest, AnUnclaimedKeyIsLoggedOncePerHold) {
    constexpr std::uint16_t kTab = 48;
    const std::string line =
        "[TAPKEY] 48 not claimed — live=false liveCount=2 keysLeft=false editorKey=false "
        "chord=false caps=false";
    engine->setMenuIsOpen(true);
    const auto hold = [this] {
        EXPECT_TRUE(input().keyDown(kTab, 0).has_value());
        for (int i = 0; i < 25; ++i) EXPECT_TRUE(input().keyDown(kTab, 0, true).has_value());
    };
    hold();
    settle();
    EXPECT_EQ(logged("[TAPKEY]"), std::vector<std::string>{line});
    EXPECT_TRUE(input().keyUp(kTab, 0).has_value());
    hold();
    settle();
    EXPECT_EQ(logged("[TAPKEY]").size(), 2u) << "a new hold is logged";
    // The key held over a closing and a new opening, its release never seen.
    engine->setMenuIsOpen(false);
    engine->setMenuIsOpen(true);
    for (int i = 0; i < 5; ++i) EXPECT_TRUE(input().keyDown(kTab, 0, true).has_value());
    settle();
    EXPECT_EQ(logged("[TAPKEY]").size(), 3u) << "a new opening is logged";
}

// This test verifies that a ring key spends the press of the menu key that opened the ring, once:
// its release then opens nothing.
TEST_F(RingKeysTest, ARingKeySpendsTheHeldPressOnce) {
    engine->updateModifierMenus({{"control", "main"}});
    settle();
    engine->setMenuIsOpen(true);
    engine->noteMenuOpenedBy(MenuOpener::key("control"));
    input().setModifiers(ModifierFlags::control, 59);
    for (int i = 0; i < 2; ++i) {
        EXPECT_FALSE(input().keyDown(kRight).has_value());
        EXPECT_FALSE(input().keyUp(kRight).has_value());
    }
    input().setModifiers(0, 59);
    settle();
    EXPECT_EQ(logged("[CTRLKEY] control held"),
              std::vector<std::string>{
                  "[CTRLKEY] control held — a ring key used the press: its release opens nothing"});
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "ringKey 124 down direction"), 2);
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& c) { return c.starts_with("trigger"); }),
              0);
}

// This test verifies the hyper arrow's other cases: a held key bound to the picker opens nothing;
// one menu key held before Caps Lock (joined by it) opens its hyper lane; two held open nothing;
// with a ring open the arrow is just the open ring's.
TEST_F(RingKeysTest, TheHyperArrowsOtherCases) {
    engine->hyperKeyEnabled = true;
    struct Case {
        const char* what;
        std::map<std::string, std::string> holds;
        bool modifierFirst;
        bool menuOpen;
        std::uint64_t flags;
        std::uint16_t modifierKey;
        bool swallowed;
        std::vector<std::string> calls;
        std::string line;
    };
    const std::vector<Case> cases{
        {"held command bound to the picker",
         {{"command", "picker"}},
         false,
         false,
         kCmd,
         55,
         false,
         {},
         "[HYPERARROW] arrow 126 with Caps Lock but no single menu-key press under way (mods="},
        {"option held before Caps Lock",
         {{"option", "window"}},
         true,
         false,
         kOpt,
         58,
         true,
         {"fired window control ", "trigger window", "release window parked=1",
          "ringKey 126 down direction early"},
         // Caps Lock joins the held Option: one Caps Lock + Option press.
         "[HYPERARROW] Caps Lock + option + 126 → open window as a tap — the arrow plays into "
         "it"},
        {"option and shift held before Caps Lock",
         {{"option", "window"}},
         true,
         false,
         kOpt | kShift,
         58,
         false,
         {},
         "[HYPERARROW] arrow 126 with Caps Lock but no single menu-key press under way (mods="},
        {"held command with a ring open",
         {{"command", "window"}},
         false,
         true,
         kCmd,
         55,
         true,
         {"ringKey 126 down direction"},
         "[HYPERARROW] Caps Lock + command + 126 → the open ring's arrow"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        engine->updateHyperOptions(true, HyperKeySpec::QuickPress::none, {}, {}, c.holds);
        ringOpen = c.menuOpen;
        engine->setMenuIsOpen(c.menuOpen);
        advance(1);
        settle();
        calls.clear();
        const std::size_t before = logged("[HYPERARROW]").size();
        if (c.modifierFirst) input().setModifiers(c.flags, c.modifierKey);
        input().keyDown(kHyper, 0);
        if (!c.modifierFirst) input().setModifiers(c.flags, c.modifierKey);
        EXPECT_EQ(!input().keyDown(kUp).has_value(), c.swallowed);
        input().keyUp(kUp);
        input().keyUp(kHyper, 0);
        input().setModifiers(0, c.modifierKey);
        settle();
        std::vector<std::string> downs;
        for (const auto& call : calls)
            if (!call.starts_with("ringKey 126 up")) downs.push_back(call);
        EXPECT_EQ(downs, c.calls);
        const auto lines = logged("[HYPERARROW]");
        ASSERT_EQ(lines.size(), before + 1);
        EXPECT_TRUE(lines.back().starts_with(c.line)) << lines.back();
    }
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
