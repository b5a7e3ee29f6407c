// The event taps, posting and the modifier state on a real X server: keys and clicks typed
// through XTest reach a tap in the program's own codes, flags and coordinates, on the tap's
// thread; chords the tap holds reach the program in focus only when the tap passes them; while
// exclusive, nothing reaches it; what this program posts comes back marked as its own.
#include <gtest/gtest.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

#include "Platform/input/EventPost.h"
#include "Platform/input/EventSource.h"
#include "Platform/input/EventTaps.h"
#include "Platform/runtime/Thread.h"
#include "Platform/x11/X11Input.h"
#include "tests/platform/x11/X11Fixture.h"

namespace platform::x11 {
namespace {

constexpr EventMask kInputTestMask =
    eventMaskFor(EventType::keyDown) | eventMaskFor(EventType::keyUp) |
    eventMaskFor(EventType::flagsChanged) | eventMaskFor(EventType::leftMouseDown) |
    eventMaskFor(EventType::leftMouseUp) | eventMaskFor(EventType::rightMouseDown) |
    eventMaskFor(EventType::mouseMoved) | eventMaskFor(EventType::leftMouseDragged) |
    eventMaskFor(EventType::scrollWheel);
constexpr std::uint16_t kTab = 48;
constexpr std::uint64_t kHyper = 0x1E0000;

// What a tap saw; key 48 (Tab) is swallowed while `swallowTab` holds.
struct Seen {
    std::mutex mutex;
    std::vector<Event> events;
    std::vector<std::string> threads;
    std::atomic<bool> swallowTab{true};
    // Holds the tap's thread at the next modifier edge until `letGo`, as a busy machine would.
    std::atomic<bool> stallAtFlags{false};
    std::mutex stallMutex;
    std::condition_variable stallChanged;
    bool stalled = false, released = false;

    static std::optional<Event> callback(EventTapProxy, EventType, const Event& event,
                                         void* userInfo) {
        auto* self = static_cast<Seen*>(userInfo);
        if (event.type == EventType::flagsChanged && self->stallAtFlags.exchange(false)) {
            std::unique_lock lock(self->stallMutex);
            self->stalled = true;
            self->stallChanged.notify_all();
            self->stallChanged.wait_for(lock, std::chrono::seconds(30),
                                        [&] { return self->released; });
        }
        {
            std::lock_guard lock(self->mutex);
            self->events.push_back(event);
            self->threads.push_back(Thread::currentName());
        }
        self->arrived.notify_all();
        if (event.type == EventType::keyDown && event.keyCode == kTab && self->swallowTab.load())
            return std::nullopt;
        return event;
    }
    std::condition_variable arrived;
    // Waits on the tap's thread alone, the main thread's loop left still.
    bool waitFor(EventType type, std::uint16_t keyCode) {
        std::unique_lock lock(mutex);
        return arrived.wait_for(lock, std::chrono::seconds(30), [&] {
            return std::any_of(events.begin(), events.end(), [&](const Event& e) {
                return e.type == type && e.keyCode == keyCode;
            });
        });
    }
    std::vector<Event> copy() {
        std::lock_guard lock(mutex);
        return events;
    }
    std::optional<Event> find(EventType type, std::optional<std::uint16_t> keyCode = {}) {
        for (const Event& e : copy())
            if (e.type == type && (!keyCode || e.keyCode == *keyCode)) return e;
        return std::nullopt;
    }
    void clear() {
        std::lock_guard lock(mutex);
        events.clear();
    }
    bool waitStalled() {
        std::unique_lock lock(stallMutex);
        return stallChanged.wait_for(lock, std::chrono::seconds(30), [&] { return stalled; });
    }
    void letGo() {
        std::lock_guard lock(stallMutex);
        released = true;
        stallChanged.notify_all();
    }
};

class X11InputTest : public X11Fixture {
protected:
    std::shared_ptr<EventTap> tap(Seen& seen) {
        auto made = EventTaps::shared().createSessionTap(EventTapPlacement::head,
                                                         EventTapOptions::activeFilter,
                                                         kInputTestMask, &Seen::callback, &seen);
        if (!made) return made;
        made->addTo(tapLoop());
        made->setEnabled(true);
        settleTapLoop();
        return made;
    }
    // A tap holding everything, as an open ring's does, over a program in focus.
    std::shared_ptr<EventTap> exclusiveTap(Seen& seen) {
        client().showFocusWindow();
        auto made = tap(seen);
        if (!made) return made;
        EventTaps::shared().setExclusive(true);
        settleTapLoop();
        return made;
    }
    bool sees(Seen& seen, EventType type, std::optional<std::uint16_t> keyCode = {}) {
        return waitUntil([&] { return seen.find(type, keyCode).has_value(); }, kDeadline);
    }
    void hyperTab() {
        client().chord(
            {XKB_KEY_Control_L, XKB_KEY_Alt_L, XKB_KEY_Shift_L, XKB_KEY_Super_L, XKB_KEY_Tab});
    }
};

// This test verifies the translation: key codes by position, modifier keys as flag changes with
// the flags they leave, the text a key types, the pointer's place from the primary screen's top
// left, drags, clicks and the wheel; all on the tap's own thread, stamped on the uptime clock
// and with the server's time.
TEST_F(X11InputTest, InputArrivesInTheProgramsOwnTerms) {
    Seen seen;
    auto made = tap(seen);
    ASSERT_TRUE(made);

    client().key(XKB_KEY_Shift_L, true);
    client().key(XKB_KEY_a, true);
    client().key(XKB_KEY_a, false);
    client().key(XKB_KEY_Shift_L, false);
    ASSERT_TRUE(waitUntil([&] { return seen.copy().size() >= 4; }, kDeadline));
    auto events = seen.copy();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].type, EventType::flagsChanged);
    EXPECT_EQ(events[0].keyCode, 56);
    EXPECT_EQ(events[0].flags, 0x20000u);
    EXPECT_EQ(events[1].type, EventType::keyDown);
    EXPECT_EQ(events[1].keyCode, 0);
    EXPECT_EQ(events[1].flags, 0x20000u);
    EXPECT_EQ(events[1].unicodeString(), u"A");
    EXPECT_EQ(events[1].autorepeat, 0);
    EXPECT_EQ(events[2].type, EventType::keyUp);
    EXPECT_EQ(events[3].type, EventType::flagsChanged);
    EXPECT_EQ(events[3].flags, 0u);
    EXPECT_EQ(EventSource::flagsState(EventSource::StateID::combinedSession), 0u);
    for (const auto& name : seen.threads) EXPECT_EQ(name, "X11TestTapLoop");
    EXPECT_GT(events[1].timestamp, 0);
    EXPECT_LE(events[1].timestamp, clock().uptime());
    // And with the server's own stamps, of one clock, in the order it made them: what a press
    // and its release are timed by when the program read them late.
    EXPECT_NE(events[0].sourceClock, 0u);
    for (std::size_t i = 1; i < events.size(); ++i) {
        EXPECT_EQ(events[i].sourceClock, events[0].sourceClock) << i;
        EXPECT_GE(static_cast<std::int32_t>(events[i].sourceMs - events[i - 1].sourceMs), 0) << i;
    }

    seen.clear();
    client().moveTo(300, 200);
    ASSERT_TRUE(sees(seen, EventType::mouseMoved));
    EXPECT_TRUE(waitUntil(
        [&] {
            auto moved = seen.find(EventType::mouseMoved);
            return moved && moved->location == Point(300, 200);
        },
        kDeadline));
    client().button(1, true);
    client().moveTo(320, 210);
    client().button(1, false);
    client().button(4, true);
    client().button(4, false);
    ASSERT_TRUE(sees(seen, EventType::scrollWheel));
    // A pointer event carries where the pointer is as the tap reads it.
    auto drag = seen.find(EventType::leftMouseDragged);
    ASSERT_TRUE(drag);
    EXPECT_EQ(drag->location, Point(320, 210));
    EXPECT_TRUE(seen.find(EventType::leftMouseDown));
    EXPECT_TRUE(seen.find(EventType::leftMouseUp));
    EXPECT_GT(seen.find(EventType::scrollWheel)->scrollPointDelta, 0);
    // The sideways wheel: left (6) and right (7) on the other axis only.
    for (int button : {6, 7}) {
        client().button(button, true);
        client().button(button, false);
    }
    auto sideways = [&] {
        std::vector<std::int64_t> out;
        for (const Event& e : seen.copy())
            if (e.type == EventType::scrollWheel && e.scrollPointDelta == 0)
                out.push_back(e.scrollPointDeltaX);
        return out;
    };
    ASSERT_TRUE(waitUntil([&] { return sideways().size() == 2; }, kDeadline));
    EXPECT_GT(sideways()[0], 0) << "left";
    EXPECT_LT(sideways()[1], 0) << "right";
    made->invalidate();
}

// This test verifies the held chords: the program in focus never gets a press the tap swallowed,
// gets the ones it passed, and gets every other key; a disabled tap holds nothing.
TEST_F(X11InputTest, AHeldChordReachesTheProgramInFocusOnlyWhenPassed) {
    client().showFocusWindow();
    Seen seen;
    EventTaps::shared().holdChords(0, {{kTab, kHyper, "ctrl+alt+shift+cmd+tab"}});
    auto made = tap(seen);
    ASSERT_TRUE(made);

    hyperTab();
    ASSERT_TRUE(sees(seen, EventType::keyDown, kTab));
    client().key(XKB_KEY_b, true);
    client().key(XKB_KEY_b, false);
    // The modifiers and b reach it; the swallowed Tab does not.
    EXPECT_TRUE(waitUntil([&] { return client().focusKeyPresses() == 5; }, kDeadline));
    EXPECT_EQ(client().focusKeyPresses(), 5);

    seen.swallowTab = false;
    seen.clear();
    hyperTab();
    ASSERT_TRUE(sees(seen, EventType::keyDown, kTab));
    EXPECT_TRUE(waitUntil([&] { return client().focusKeyPresses() == 10; }, kDeadline))
        << "the passed press is handed on: " << client().focusKeyPresses();

    seen.swallowTab = true;
    made->setEnabled(false);
    settleTapLoop();
    hyperTab();
    EXPECT_TRUE(waitUntil([&] { return client().focusKeyPresses() == 15; }, kDeadline))
        << "nothing is held while the tap is off";
    made->invalidate();
    EventTaps::shared().holdChords(0, {});
}

// This test verifies that a pointer put somewhere by another program (a warp, which moves no
// device) is where the next key says it is, and that while a ring holds the pointer its moves
// arrive, warps included.
TEST_F(X11InputTest, APointerWarpedElsewhereIsWhereTheNextEventSaysItIs) {
    Seen seen;
    auto made = tap(seen);
    ASSERT_TRUE(made);
    client().moveTo(300, 200);
    ASSERT_TRUE(sees(seen, EventType::mouseMoved));
    client().warpTo(640, 360);
    seen.clear();
    client().key(XKB_KEY_a, true);
    client().key(XKB_KEY_a, false);
    ASSERT_TRUE(sees(seen, EventType::keyDown));
    EXPECT_EQ(seen.find(EventType::keyDown)->location, Point(640, 360));
    // The hand hears of the warp before the key: a move to where the pointer now is.
    const auto events = seen.copy();
    const auto move = std::find_if(events.begin(), events.end(), [](const Event& e) {
        return e.type == EventType::mouseMoved;
    });
    const auto key = std::find_if(events.begin(), events.end(), [](const Event& e) {
        return e.type == EventType::keyDown;
    });
    ASSERT_NE(move, events.end()) << "no move for the warp";
    EXPECT_LT(move - events.begin(), key - events.begin());
    EXPECT_EQ(move->location, Point(640, 360));

    EventTaps::shared().setExclusive(true);
    settleTapLoop();
    seen.clear();
    client().warpTo(100, 120);
    EXPECT_TRUE(waitUntil(
        [&] {
            auto moved = seen.find(EventType::mouseMoved);
            return moved && moved->location == Point(100, 120);
        },
        kDeadline))
        << "a warp while the ring is open reaches the hand";
    client().moveTo(110, 130);
    ASSERT_TRUE(waitUntil(
        [&] {
            auto moved = seen.copy();
            return std::any_of(moved.begin(), moved.end(), [](const Event& e) {
                return e.type == EventType::mouseMoved && e.location == Point(110, 130);
            });
        },
        kDeadline));
    EventTaps::shared().setExclusive(false);
    settleTapLoop();
    made->invalidate();
}

// This test verifies the exclusive hold of an open ring: every key is the tap's, with the
// server's auto-repeat of a held key marked as such; none reaches the program in focus, and all
// reach it again once the hold ends.
TEST_F(X11InputTest, WhileExclusiveNothingReachesTheProgramInFocus) {
    Seen seen;
    auto made = exclusiveTap(seen);
    ASSERT_TRUE(made);
    client().key(XKB_KEY_Escape, true);
    ASSERT_TRUE(sees(seen, EventType::keyDown, 53));
    EXPECT_TRUE(waitUntil(
        [&] {
            for (const Event& e : seen.copy())
                if (e.type == EventType::keyDown && e.keyCode == 53 && e.autorepeat == 1)
                    return true;
            return false;
        },
        kDeadline))
        << "the held key repeats";
    client().key(XKB_KEY_Escape, false);
    ASSERT_TRUE(sees(seen, EventType::keyUp, 53));
    client().sync();
    EXPECT_EQ(client().focusKeyPresses(), 0);
    // The program's main thread settles the keys the ring let go before the ring closes, as a
    // close made while handling them does; a close made before would hand them on.
    ASSERT_TRUE(waitUntil([&] { return x11().passedKeysSettled(); }, kDeadline));

    EventTaps::shared().setExclusive(false);
    settleTapLoop();
    client().key(XKB_KEY_Escape, true);
    client().key(XKB_KEY_Escape, false);
    EXPECT_TRUE(waitUntil([&] { return client().focusKeyPresses() == 1; }, kDeadline));
    made->invalidate();
}

// This test verifies a close of the ring made while the main thread answers no event (a timer's,
// a pill fired by its dwell): the keys typed while the ring was open that the main thread had not
// taken yet stay the ring's, and none reaches the program in focus; a key typed after the close
// does.
TEST_F(X11InputTest, KeysTheMainThreadTakesAfterATimersCloseStayTheRings) {
    Seen seen;
    auto made = exclusiveTap(seen);
    ASSERT_TRUE(made);
    // H, E and Y; Y is 16 in the program's codes.
    for (std::uint32_t key : {XKB_KEY_h, XKB_KEY_e, XKB_KEY_y}) {
        client().key(key, true);
        client().key(key, false);
    }
    client().sync();
    // The tap let them go (its callback saw the last, and its thread is done with it); the main
    // thread, running no loop meanwhile, has taken none.
    ASSERT_TRUE(seen.waitFor(EventType::keyUp, 16));
    settleTapLoop();
    ASSERT_FALSE(x11().passedKeysSettled());

    EventTaps::shared().setExclusive(false);
    ASSERT_TRUE(waitUntil([&] { return x11().passedKeysSettled(); }, kDeadline));
    settleTapLoop();
    client().key(XKB_KEY_x, true);
    client().key(XKB_KEY_x, false);
    const std::uint8_t x = client().keyCode(XKB_KEY_x);
    EXPECT_TRUE(waitUntil(
        [&] {
            const std::vector<std::uint8_t> keys = client().focusKeys();
            return std::find(keys.begin(), keys.end(), x) != keys.end();
        },
        kDeadline));
    // Keys handed on would have come before it.
    EXPECT_EQ(client().focusKeys(), std::vector<std::uint8_t>{x});
    made->invalidate();
}

// This test verifies a chord another program holds: one console line with its text, and the tap
// goes on working.
TEST_F(X11InputTest, AChordHeldElsewhereIsReportedOnceAndTheTapWorks) {
    const std::uint8_t tab = client().keyCode(XKB_KEY_Tab);
    xcb_grab_key(client().raw(), 0, client().root(), XCB_MOD_MASK_CONTROL, tab, XCB_GRAB_MODE_ASYNC,
                 XCB_GRAB_MODE_ASYNC);
    client().sync();
    Seen seen;
    EventTaps::shared().holdChords(1, {{kTab, 0x40000, "ctrl+tab"}});
    auto made = tap(seen);
    ASSERT_TRUE(made);
    made->setEnabled(false);
    made->setEnabled(true);
    settleTapLoop();
    auto lines = consoleLines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(),
                         "Kestramond: Cannot hold the chord 'ctrl+tab': another program holds it."),
              1);
    client().key(XKB_KEY_c, true);
    client().key(XKB_KEY_c, false);
    EXPECT_TRUE(sees(seen, EventType::keyDown, 8));
    made->invalidate();
    EventTaps::shared().holdChords(1, {});
    xcb_ungrab_key(client().raw(), tab, client().root(), XCB_MOD_MASK_CONTROL);
    client().sync();
}

// This test verifies posting: keys with the flags they ask for reach the program in focus, and
// come back to the tap marked with the poster's user data and this process.
TEST_F(X11InputTest, PostedEventsReachTheFocusAndComeBackMarked) {
    client().showFocusWindow();
    Seen seen;
    auto made = tap(seen);
    ASSERT_TRUE(made);
    auto down = EventPost::keyboardEvent(8, true);  // c
    auto up = EventPost::keyboardEvent(8, false);
    ASSERT_TRUE(down && up);
    down->flags = 0x100000;  // with Command
    down->sourceUserData = 0x4B4D4F57;
    up->sourceUserData = 0x4B4D4F57;
    EventPost::post(*down, EventPost::Location::hid);
    EventPost::post(*up, EventPost::Location::hid);
    ASSERT_TRUE(sees(seen, EventType::keyUp, 8));
    auto pressed = seen.find(EventType::keyDown, 8);
    ASSERT_TRUE(pressed);
    EXPECT_EQ(pressed->flags, 0x100000u) << "Command was held around it";
    EXPECT_EQ(pressed->sourceUserData, 0x4B4D4F57);
    EXPECT_EQ(pressed->sourcePid, ::getpid());
    EXPECT_TRUE(waitUntil([&] { return client().focusKeyPresses() == 2; }, kDeadline))
        << "Super and c";

    // The user's own keys carry no mark.
    client().key(XKB_KEY_d, true);
    client().key(XKB_KEY_d, false);
    ASSERT_TRUE(sees(seen, EventType::keyDown, 2));
    EXPECT_EQ(seen.find(EventType::keyDown, 2)->sourceUserData, 0);
    made->invalidate();
}

// This test verifies that a post's modifiers are the poster's while the tap lags: the tap has
// read only the first modifier press of a Control+Shift+V press when its release is posted;
// Shift, pressed and let go by the first post, is still pressed around the second, so Control
// never goes down alone (which would read as a tap of Control).
TEST_F(X11InputTest, AModifierAnEarlierPostLetGoIsPressedAgainWhileTheTapLags) {
    client().showFocusWindow();
    Seen seen;
    auto made = tap(seen);
    ASSERT_TRUE(made);
    constexpr std::uint16_t kV = 9;
    constexpr std::uint64_t kShift = 0x20000, kControl = 0x40000;
    auto down = EventPost::keyboardEvent(kV, true);
    auto up = EventPost::keyboardEvent(kV, false);
    ASSERT_TRUE(down && up);
    down->flags = up->flags = kShift | kControl;
    seen.stallAtFlags.store(true);
    EventPost::post(*down, EventPost::Location::hid);
    ASSERT_TRUE(seen.waitStalled()) << "the tap saw no modifier press";
    EventPost::post(*up, EventPost::Location::hid);
    seen.letGo();
    ASSERT_TRUE(sees(seen, EventType::keyUp, kV));
    EXPECT_EQ(seen.find(EventType::keyUp, kV)->flags, kShift | kControl);
    for (const Event& event : seen.copy()) {
        if (event.type == EventType::flagsChanged) {
            EXPECT_NE(event.flags & (kShift | kControl), kControl) << "Control went down alone";
        }
    }
    made->invalidate();
}

}  // namespace
}  // namespace platform::x11
