// The program's own keys on a real X server: a chord it posts (a key pill's Control+V) goes out
// through XTest as the keyboard's own presses, the modifiers pressed around the key, and comes
// round to its event tap. None of those modifier presses is the user's: a lone-modifier tap
// trigger does not fire from them, while the user's own tap of the same key still does.
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "Kestramond/actions/KeySender.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Platform/appkit/EventMonitor.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/x11/X11Desktop.h"
#include "Platform/x11/X11Shared.h"
#include "tests/app/x11_panels/X11PanelsFixture.h"

namespace kestramond {
namespace {

constexpr std::uint16_t kKeyA = 0;  // the program's key code of the A key

class X11OwnKeysTest : public X11PanelsFixture {
protected:
    void TearDown() override {
        if (monitor_) platform::EventMonitor::removeMonitor(monitor_);
        if (observer_) platform::NotificationCenter::default_().removeObserver(observer_);
        X11PanelsFixture::TearDown();
    }

    // Counts the triggers that fire, and hears the keys that go to other programs (the tap lets
    // them go in the order it read them).
    void watch() {
        observer_ = platform::NotificationCenter::default_().addObserver(
            HotkeyManager::kTriggerFired, [this](const platform::Notification&) { ++fired_; });
        monitor_ = platform::EventMonitor::addGlobalMonitor(
            platform::eventMaskFor(platform::EventType::keyDown),
            [this](const platform::Event& event) { heard_.push_back(event.keyCode); });
        // Keys typed go to the root window under the pointer, to no window of the program's.
        xcb_set_input_focus(client().raw(), XCB_INPUT_FOCUS_POINTER_ROOT,
                            XCB_INPUT_FOCUS_POINTER_ROOT, XCB_CURRENT_TIME);
        client().sync();
        // The desktop's pass after the monitor came tells the taps to hear for it.
        bool passed = false;
        auto& loop = platform::RunLoop::main();
        const auto pass = loop.addBeforeWaitingObserver(platform::x11::X11Desktop::kCopyOrder + 1,
                                                        [&passed] { passed = true; });
        frames([&] { return passed; });
        loop.removeObserver(pass);
    }

    // The user types A and the tap hears it: what came before it has been read and decided. A
    // trigger that fires first ends the wait (the ring it opens holds the keyboard).
    bool typedAfter() {
        const auto before = std::count(heard_.begin(), heard_.end(), kKeyA);
        const int firedBefore = fired_;
        client().key(XKB_KEY_a, true);
        client().key(XKB_KEY_a, false);
        return frames([&] {
            return fired_ > firedBefore || std::count(heard_.begin(), heard_.end(), kKeyA) > before;
        });
    }

    int fired_ = 0;
    std::vector<std::uint16_t> heard_;

private:
    platform::EventMonitor::Token monitor_ = 0;
    platform::NotificationCenter::Token observer_ = 0;
};

// This test verifies that with Control's tap opening the main ring (the shipped settings), the
// chords the program posts (Control+V, Control+Shift+V: each a press and a release of the key with
// the modifiers pressed around it) open nothing: no trigger fires by the time a key the user types
// after them is heard. The user's own tap of Control then opens the ring.
TEST_F(X11OwnKeysTest, ModifiersTheProgramPostsAroundItsKeysAreNoTapOfTheTrigger) {
    ASSERT_EQ(ConfigManager::shared().config().modifierMenus.at("control"), "main");
    launch();
    watch();
    ASSERT_TRUE(typedAfter()) << "the tap never heard the user's key";
    ASSERT_EQ(fired_, 0);

    for (const char* chord : {"ctrl+v", "ctrl+shift+v"}) {
        SCOPED_TRACE(chord);
        KeySender::send(chord);
        // Out to the server before the user's next key.
        ASSERT_TRUE(platform::x11::threadConnection());
        platform::x11::threadConnection()->sync();
        ASSERT_TRUE(typedAfter()) << "the tap never heard the key typed after the post";
        EXPECT_EQ(fired_, 0) << "the program's own modifiers fired the trigger";
        EXPECT_FALSE(ring().isVisible()) << "the program's own modifiers opened the ring";
        if (fired_ > 0) return;  // the ring they opened holds the keyboard
    }

    client().key(XKB_KEY_Control_L, true);
    client().key(XKB_KEY_Control_L, false);
    EXPECT_TRUE(frames([&] { return ring().isVisible(); })) << "the user's tap of Control";
    EXPECT_EQ(fired_, 1);
}

}  // namespace
}  // namespace kestramond
