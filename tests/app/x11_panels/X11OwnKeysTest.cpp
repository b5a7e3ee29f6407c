// The program's own keys on a real X server: a chord it posts (a key pill's Control+V) goes out
// through XTest as the keyboard's own presses, the modifiers pressed around the key, and comes
// round to its event tap. None of those modifier presses is the user's: a lone-modifier tap
// trigger does not fire from them, while the user's own tap of the same key still does. And the
// user's keys typed after the pointer move a ring's close answers are not the ring's.
#include <gtest/gtest.h>
#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Kestramond/actions/KeySender.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/triggers/HotkeyManager.h"
#include "Platform/appkit/EventMonitor.h"
#include "Platform/foundation/NotificationCenter.h"
#include "Platform/input/TapAnswers.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/runtime/Semaphore.h"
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

    // Turns the tap's loop, the main loop left still, until the taps have let go of `count`
    // events more than at `from` (what they let go the main thread takes on its next turn).
    static bool tapLetGo(std::uint64_t from, std::uint64_t count) {
        platform::RunLoop* tapLoop = HotkeyManager::tapRunLoop();
        if (!tapLoop) return false;
        for (int round = 0; round < 100'000; ++round) {
            if (platform::TapAnswers::shared().letGoMark() >= from + count) return true;
            auto done = std::make_shared<platform::Semaphore>();
            tapLoop->perform([done] { done->signal(); });
            tapLoop->wakeUp();
            if (!done->wait(kDeadline)) return false;
        }
        return false;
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

// This test verifies a close of the ring made in answer to a pointer move (a pill picked by
// moving over it, a flick): the keys typed after that move, which the main thread takes only
// after the close, reach the program in focus in order, before a key typed once the ring is gone.
TEST_F(X11OwnKeysTest, KeysTypedAfterTheMoveAClosingAnswersReachTheProgramInFocus) {
    launch();
    client().showFocusWindow();
    client().moveTo(900, 520);
    client().chord({XKB_KEY_Control_L, XKB_KEY_Alt_L, XKB_KEY_Shift_L, XKB_KEY_Super_L,
                    XKB_KEY_Tab});
    HotkeyManager* engine = HotkeyManager::current();
    ASSERT_TRUE(engine);
    ASSERT_TRUE(frames([&] { return ring().isVisible() && engine->menuIsOpen(); }));
    // The chord's modifiers went to the program in focus before the ring opened.
    client().sync();
    ASSERT_TRUE(frames([&] { return x11().passedKeysSettled(); }));
    const std::size_t before = client().focusKeys().size();
    // The move lands on a pill that fires: the ring closes in answer to it.
    int closes = 0;
    engine->onPanelMouseMoved = [&](platform::Point, double) {
        if (closes++ == 0) ring().dismiss(true, "pick");
    };

    const std::uint64_t from = platform::TapAnswers::shared().letGoMark();
    client().moveTo(960, 420);
    const std::vector<std::uint32_t> typed = {XKB_KEY_h, XKB_KEY_e, XKB_KEY_l, XKB_KEY_l,
                                              XKB_KEY_o};
    std::vector<std::uint8_t> keys;
    for (std::uint32_t key : typed) {
        client().key(key, true);
        client().key(key, false);
        keys.push_back(client().keyCode(key));
    }
    client().sync();
    // The move and each press and release, let go by the tap; the main thread has run nothing.
    ASSERT_TRUE(tapLetGo(from, 1 + 2 * typed.size()));
    ASSERT_EQ(closes, 0);

    ASSERT_TRUE(frames([&] { return !engine->menuIsOpen() && x11().passedKeysSettled(); }));
    EXPECT_EQ(closes, 1);
    const auto arrived = [&] {
        const std::vector<std::uint8_t> all = client().focusKeys();
        return std::vector<std::uint8_t>(all.begin() + static_cast<long>(before), all.end());
    };
    // Once the ring is parked and the keys it handed on have arrived, a key goes to the program
    // in focus, not to the ring's panel. (The keyboard is held for the hand-on only so long: on a
    // loaded machine the main thread may settle the keys after it was let go, and a key typed
    // then could overtake them.)
    ASSERT_TRUE(frames([&] {
        return !ring().isVisible() && ring().panel()->alphaValue() == 0 &&
               !ring().panel()->isKeyWindow() && arrived().size() >= keys.size();
    })) << "keys typed after the move stayed the ring's";
    client().key(XKB_KEY_x, true);
    client().key(XKB_KEY_x, false);
    keys.push_back(client().keyCode(XKB_KEY_x));
    EXPECT_TRUE(frames([&] {
        const std::vector<std::uint8_t> got = arrived();
        return std::find(got.begin(), got.end(), keys.back()) != got.end();
    }));
    EXPECT_EQ(arrived(), keys) << "keys typed after the move stayed the ring's";
}

}  // namespace
}  // namespace kestramond
