#include "Platform/input/EventTaps.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "Platform/appkit/EventMonitor.h"
#include "Platform/input/EventPost.h"
#include "Platform/input/EventSource.h"
#include "Platform/runtime/RunLoop.h"
#include "Platform/runtime/Semaphore.h"
#include "Platform/runtime/Thread.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimHid.h"
#include "Platform/sim/SimInput.h"
#include "Platform/testing/PlatformFixture.h"

namespace platform {
namespace {

using sim::EventPosted;
using sim::InputDelivered;

constexpr EventMask kKeys = eventMaskFor(EventType::keyDown) | eventMaskFor(EventType::keyUp) |
                            eventMaskFor(EventType::flagsChanged);
constexpr std::int64_t kMarker = 0x4B455354;

// What one tap saw, and what it does with key 0 (swallow) and key 1 (add Shift).
struct Recorder {
    std::mutex mutex;
    std::vector<std::pair<EventType, std::uint16_t>> seen;
    std::vector<std::string> threads;
    std::atomic<int> calls{0};

    static std::optional<Event> callback(EventTapProxy, EventType type, const Event& event,
                                         void* userInfo) {
        auto* self = static_cast<Recorder*>(userInfo);
        {
            std::lock_guard lock(self->mutex);
            self->seen.emplace_back(type, event.keyCode);
            self->threads.push_back(Thread::currentName());
        }
        ++self->calls;
        if (type == EventType::keyDown && event.keyCode == 0) return std::nullopt;
        if (type == EventType::keyDown && event.keyCode == 1) {
            Event changed = event;
            changed.flags |= 0x20000;
            return changed;
        }
        return event;
    }
};

// A run loop on a thread of its own, as the trigger engine keeps one.
RunLoop& backgroundLoop() { return testing::threadLoop("EventTapTestLoop"); }

class EventTapTest : public testing::PlatformFixture {
protected:
    std::shared_ptr<EventTap> tap(Recorder& recorder, RunLoop& loop, EventMask mask = kKeys) {
        auto made = EventTaps::shared().createSessionTap(EventTapPlacement::head,
                                                         EventTapOptions::activeFilter, mask,
                                                         &Recorder::callback, &recorder);
        if (!made) return made;
        made->addTo(loop);
        made->setEnabled(true);
        return made;
    }
};

// This test verifies that each event runs the callback on the tap's own thread, stamped with the
// manual uptime, and that the call returns what the tap let through: swallowed, changed or as is.
TEST_F(EventTapTest, CallbacksRunOnTheTapsLoopAndDecideTheEventsFate) {
    Recorder recorder;
    auto made = tap(recorder, backgroundLoop());
    ASSERT_TRUE(made);
    advance(2.5);

    EXPECT_FALSE(input().keyDown(0).has_value());
    auto changed = input().keyDown(1);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->flags, 0x20000u);
    EXPECT_DOUBLE_EQ(changed->timestamp, ManualClock::kStartUptime + 2.5);
    EXPECT_TRUE(input().keyUp(1).has_value());
    EXPECT_TRUE(input().mouseDown().has_value());  // not in the mask: never seen

    made->invalidate();
    std::lock_guard lock(recorder.mutex);
    EXPECT_EQ(recorder.seen.size(), 3u);
    for (const auto& name : recorder.threads) EXPECT_EQ(name, "EventTapTestLoo");
    auto delivered = journal().effects<InputDelivered>();
    ASSERT_EQ(delivered.size(), 3u);
    EXPECT_EQ(delivered[0].event.keyCode, 1);
}

// This test verifies that head taps see events first, that a swallowed event reaches no later
// tap and no monitor, and that a disabled or invalidated tap sees nothing.
TEST_F(EventTapTest, HeadTapsComeFirstAndSwallowingStopsTheEvent) {
    Recorder first, second;
    auto older = tap(first, RunLoop::main());
    auto newer = tap(second, RunLoop::main());
    int heard = 0;
    EventMonitor::addGlobalMonitor(kKeys, [&](const Event&) { ++heard; });

    input().keyDown(0);  // the newer tap swallows it
    EXPECT_EQ(first.calls.load(), 0);
    EXPECT_EQ(second.calls.load(), 1);
    EXPECT_EQ(heard, 0);

    newer->setEnabled(false);
    input().keyDown(0);
    EXPECT_EQ(first.calls.load(), 1);
    older->invalidate();
    input().keyDown(5);
    EXPECT_EQ(first.calls.load(), 1);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(input().tapCount(), 1u);
}

// This test verifies the refusals: a switch, and an untrusted process.
TEST_F(EventTapTest, TapsAreRefusedWhenSwitchedOrUntrusted) {
    Recorder recorder;
    input().setRefuseTaps(true);
    EXPECT_FALSE(tap(recorder, RunLoop::main()));
    input().setRefuseTaps(false);
    desktop().accessibilityTrusted = false;
    EXPECT_FALSE(tap(recorder, RunLoop::main()));
    desktop().accessibilityTrusted = true;
    EXPECT_TRUE(tap(recorder, RunLoop::main()));
}

// This test verifies that disabling hands the notice to the callback and switches the tap off
// until its owner enables it again.
TEST_F(EventTapTest, DisablingSendsTheNoticeAndStopsTheTap) {
    Recorder recorder;
    auto made = tap(recorder, backgroundLoop());
    input().disableTaps(EventType::tapDisabledByTimeout);
    EXPECT_FALSE(made->isEnabled());
    input().keyDown(3);
    made->setEnabled(true);
    input().keyDown(4);
    {
        std::lock_guard lock(recorder.mutex);
        ASSERT_EQ(recorder.seen.size(), 2u);
        EXPECT_EQ(recorder.seen[0].first, EventType::tapDisabledByTimeout);
        EXPECT_EQ(recorder.seen[1].second, 4);
    }
    made->invalidate();
}

// This test verifies that a posted event is journaled and goes through the taps, after the event
// being handled when it was posted from inside a callback.
TEST_F(EventTapTest, PostsAreJournaledAndFollowTheCurrentEvent) {
    struct Poster {
        static std::optional<Event> callback(EventTapProxy, EventType type, const Event& event,
                                             void* userInfo) {
            auto* order = static_cast<std::vector<std::uint16_t>*>(userInfo);
            order->push_back(event.keyCode);
            if (type == EventType::keyDown && event.keyCode == 7) {
                Event echo = event;
                echo.keyCode = 8;
                echo.sourceUserData = kMarker;
                EventPost::post(echo, EventPost::Location::hid);
                order->push_back(100);  // the post has not gone through yet
            }
            return event;
        }
    };
    std::vector<std::uint16_t> order;
    auto made = EventTaps::shared().createSessionTap(
        EventTapPlacement::head, EventTapOptions::activeFilter, kKeys, &Poster::callback, &order);
    made->addTo(backgroundLoop());
    made->setEnabled(true);
    input().keyDown(7);
    EXPECT_EQ(order, (std::vector<std::uint16_t>{7, 100, 8}));
    auto posted = journal().effects<EventPosted>();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].event.integerValue(EventField::sourceUserData), kMarker);
    made->invalidate();
}

// This test verifies the modifier state the event source reports, Caps Lock through the key
// mapping (a remapped Caps Lock arrives as key 110), and an unknown key.
TEST_F(EventTapTest, ModifiersAndPhysicalKeys) {
    input().setModifiers(0x100000 | 0x80000);
    EXPECT_EQ(EventSource::flagsState(EventSource::StateID::combinedSession), 0x180000u);
    auto caps = input().physicalKey(sim::SimInput::kCapsLockUsage, true);
    ASSERT_TRUE(caps);
    EXPECT_EQ(caps->type, EventType::flagsChanged);
    EXPECT_EQ(caps->flags, 0x190000u);
    input().setModifiers(0);

    hid().presetMapping({{sim::SimInput::kCapsLockUsage, 0x700000065}});
    auto down = input().physicalKey(sim::SimInput::kCapsLockUsage, true);
    ASSERT_TRUE(down);
    EXPECT_EQ(down->type, EventType::keyDown);
    EXPECT_EQ(down->keyCode, 110);
    EXPECT_FALSE(input().physicalKey(0x7000000FF, true));
}

// This test verifies that an event's text and integer fields are held inline by their numbers.
TEST(EventFields, TextAndFieldsByNumber) {
    Event event;
    event.setUnicodeString(u"é—more than eight units");
    EXPECT_EQ(event.unicodeString(), std::u16string_view(u"é—more t"));
    event.setIntegerValue(EventField::keyboardKeycode, 0x1002C);
    EXPECT_EQ(event.keyCode, 0x2C);
    event.setIntegerValue(EventField::keyboardAutorepeat, 1);
    event.setIntegerValue(EventField::sourceUnixProcessID, 77);
    EXPECT_EQ(event.integerValue(EventField::keyboardAutorepeat), 1);
    EXPECT_EQ(event.integerValue(EventField::sourceUnixProcessID), 77);
    Event copy = event;
    EXPECT_EQ(copy, event);
    EXPECT_EQ(eventMaskFor(EventType::tapDisabledByTimeout), 0u);
}

}  // namespace
}  // namespace platform
