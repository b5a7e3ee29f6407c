// The keyboards' key mapping on a real X server: Caps Lock mapped to the Application key takes
// the Menu symbol in the server's keymap and leaves the Lock modifier, so a tap reads its presses
// as the Application key (110) and nothing locks; the list reads back, also by another client,
// and an empty list puts the key back as it was; a key X has no place for is refused, and a list
// another program spoilt reads as none.
#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <cstdlib>
#include <mutex>
#include <vector>

#include "Platform/input/EventTaps.h"
#include "Platform/input/HidKeyboards.h"
#include "Platform/x11/X11KeyMapping.h"
#include "Platform/freedesktop/XkbKeys.h"
#include "tests/platform/x11/X11Fixture.h"

namespace platform::x11 {

using freedesktop::XkbKeys;
namespace {

constexpr std::uint64_t kCapsLockUsage = 0x700000039;
constexpr std::uint64_t kApplicationUsage = 0x700000065;
constexpr std::uint8_t kCapsLockPlace = 58 + 8;  // the kernel's key number plus 8

struct KeyMappingSeen {
    std::mutex mutex;
    std::vector<Event> events;

    static std::optional<Event> callback(EventTapProxy, EventType, const Event& event,
                                         void* userInfo) {
        auto* self = static_cast<KeyMappingSeen*>(userInfo);
        std::lock_guard lock(self->mutex);
        self->events.push_back(event);
        return event;
    }
    std::vector<Event> copy() {
        std::lock_guard lock(mutex);
        return events;
    }
};

class X11KeyMappingTest : public X11Fixture {
protected:
    void TearDown() override {
        // The server outlives the test: its keyboard goes back as it was.
        if (server()) {
            HidKeyboards::shared().setUserKeyMapping({});
            HidKeyboards::shared().setCapsLockState(false);
        }
        X11Fixture::TearDown();
    }
    bool server() { return !IsSkipped(); }
    // The key events a tap reads while the key in Caps Lock's place is pressed and released,
    // once it read `count`.
    std::vector<Event> pressCapsLockPlace(std::size_t count) {
        KeyMappingSeen seen;
        auto tap = EventTaps::shared().createSessionTap(
            EventTapPlacement::head, EventTapOptions::listenOnly,
            eventMaskFor(EventType::keyDown) | eventMaskFor(EventType::keyUp) |
                eventMaskFor(EventType::flagsChanged),
            &KeyMappingSeen::callback, &seen);
        if (!tap) return {};
        tap->addTo(tapLoop());
        tap->setEnabled(true);
        settleTapLoop();
        client().keyAt(kCapsLockPlace, true);
        client().keyAt(kCapsLockPlace, false);
        waitUntil([&] { return seen.copy().size() >= count; }, kDeadline);
        tap->invalidate();
        settleTapLoop();
        return seen.copy();
    }
};

TEST_F(X11KeyMappingTest, CapsLockMappedToTheApplicationKeyArrivesAsItAndLocksNothing) {
    HidKeyboards& keyboards = HidKeyboards::shared();
    ASSERT_EQ(&keyboards, static_cast<HidKeyboards*>(&x11().keyMapping()));
    ASSERT_EQ(client().symbolAt(kCapsLockPlace), static_cast<std::uint32_t>(XKB_KEY_Caps_Lock));
    ASSERT_TRUE(keyboards.setCapsLockState(true));
    EXPECT_EQ(keyboards.capsLockState(), true);

    ASSERT_TRUE(keyboards.setUserKeyMapping({{kCapsLockUsage, kApplicationUsage}}));
    EXPECT_EQ(keyboards.userKeyMapping(),
              (std::vector<KeyMappingEntry>{{kCapsLockUsage, kApplicationUsage}}));
    EXPECT_EQ(client().symbolAt(kCapsLockPlace), static_cast<std::uint32_t>(XKB_KEY_Menu));
    EXPECT_EQ(client().modifiersAt(kCapsLockPlace), 0) << "the key left the Lock modifier";
    EXPECT_EQ(keyboards.capsLockState(), false) << "mapped away, the lock does not stay on";
    // Another program reads the same list.
    {
        std::string why;
        auto other = X11Desktop::open(display(), why);
        ASSERT_TRUE(other) << why;
        EXPECT_EQ(other->keyMapping().userKeyMapping(), keyboards.userKeyMapping());
    }

    std::vector<Event> events = pressCapsLockPlace(2);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, EventType::keyDown);
    EXPECT_EQ(events[0].keyCode, 110);
    EXPECT_EQ(events[1].type, EventType::keyUp);
    EXPECT_EQ(events[1].keyCode, 110);
    EXPECT_EQ(keyboards.capsLockState(), false);

    // The same list again changes nothing; an empty one puts Caps Lock back.
    ASSERT_TRUE(keyboards.setUserKeyMapping({{kCapsLockUsage, kApplicationUsage}}));
    ASSERT_TRUE(keyboards.setUserKeyMapping({}));
    EXPECT_TRUE(keyboards.userKeyMapping().empty());
    EXPECT_EQ(client().symbolAt(kCapsLockPlace), static_cast<std::uint32_t>(XKB_KEY_Caps_Lock));
    EXPECT_EQ(client().modifiersAt(kCapsLockPlace), XkbKeys::kLockMask);
    // Its press is a flag change; its release changes nothing the program sees.
    events = pressCapsLockPlace(1);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, EventType::flagsChanged);
    EXPECT_EQ(events[0].keyCode, 57);
    EXPECT_EQ(keyboards.capsLockState(), true) << "Caps Lock locks again";
}

TEST_F(X11KeyMappingTest, AKeyXHasNoPlaceForIsRefusedAndASpoiltListReadsAsNone) {
    HidKeyboards& keyboards = HidKeyboards::shared();
    ASSERT_TRUE(keyboards.setUserKeyMapping({{kCapsLockUsage, kApplicationUsage}}));
    // The letter A as a source; Caps Lock as a destination.
    EXPECT_FALSE(keyboards.setUserKeyMapping({{0x700000004, kApplicationUsage}}));
    EXPECT_FALSE(keyboards.setUserKeyMapping({{kApplicationUsage, kCapsLockUsage}}));
    EXPECT_EQ(keyboards.userKeyMapping(),
              (std::vector<KeyMappingEntry>{{kCapsLockUsage, kApplicationUsage}}));
    EXPECT_EQ(client().symbolAt(kCapsLockPlace), static_cast<std::uint32_t>(XKB_KEY_Menu));

    // A list another program spoilt reads as none and is written anew.
    ASSERT_TRUE(keyboards.setUserKeyMapping({}));
    const char name[] = "_KESTRAMOND_KEY_MAPPING";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        client().raw(), xcb_intern_atom(client().raw(), 0, sizeof name - 1, name), nullptr);
    ASSERT_TRUE(atom);
    const std::uint32_t spoilt[] = {1, 3, 7, 0x39, 7, 0x65, 66, 1, 4000};
    xcb_change_property(client().raw(), XCB_PROP_MODE_REPLACE, client().root(), atom->atom,
                        XCB_ATOM_CARDINAL, 32, 9, spoilt);
    std::free(atom);
    client().sync();
    EXPECT_TRUE(keyboards.userKeyMapping().empty());
    ASSERT_TRUE(keyboards.setUserKeyMapping({{kCapsLockUsage, kApplicationUsage}}));
    EXPECT_EQ(keyboards.userKeyMapping(),
              (std::vector<KeyMappingEntry>{{kCapsLockUsage, kApplicationUsage}}));
}

}  // namespace
}  // namespace platform::x11
