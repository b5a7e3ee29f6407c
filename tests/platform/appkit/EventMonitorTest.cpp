/*
 * Posts simulated events to this or another application and checks which monitor handlers run,
 * what they receive and what the post hands back. Handlers write into the test's local variables
 * by reference, so each test registers first, posts next and compares the records last. A global
 * handler only listens, while a local one returns the event that travels on, changed or not, or
 * nothing to stop it.
 */
#include "Platform/appkit/EventMonitor.h"

#include <string>
#include <vector>

#include "Platform/appkit/Application.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimEvents.h"
#include "Platform/testing/PlatformFixture.h"

namespace platform {
namespace {

using sim::SimEvents;
using Target = SimEvents::Target;

using EventMonitorTest = testing::PlatformFixture;

// This test verifies where events go: global monitors hear only other applications' events,
// local ones only this application's, each only the types of its mask.
TEST_F(EventMonitorTest, EachKindHearsItsOwnEventsOfItsMask) {
    std::vector<std::string> heard;
    const EventMask mouse = eventMaskFor(EventType::leftMouseDown) | eventMaskFor(EventType::leftMouseUp);
    EventMonitor::addGlobalMonitor(mouse, [&](const Event& e) {
        heard.push_back("global " + std::to_string(static_cast<int>(e.type)));
    });
    EventMonitor::addLocalMonitor(eventMaskFor(EventType::keyDown), [&](const Event& e) {
        heard.push_back("local key " + std::to_string(e.keyCode));
        return std::optional<Event>(e);
    });

    SimEvents::post(EventType::leftMouseDown, Target::otherApplication);
    // Heard by nobody: the global monitor's mask has no key events, and the local monitor doesn't
    // get another application's.
    SimEvents::post(EventType::keyDown, Target::otherApplication, 53);
    SimEvents::post(EventType::leftMouseUp, Target::thisApplication);
    // The local handler returns its event unchanged, so the post gives back key code 12.
    auto left = SimEvents::post(EventType::keyDown, Target::thisApplication, 12);

    EXPECT_EQ(heard, (std::vector<std::string>{"global 1", "local key 12"}));
    ASSERT_TRUE(left);
    EXPECT_EQ(left->keyCode, 12);
}

TEST_F(EventMonitorTest, EventsCarryThePointerTheTimeAndTheCurrentEvent) {
    desktop().setPointer({100, 900});  // near the top of the 982-point screen
    std::optional<Event> seen, current;
    EventMonitor::addLocalMonitor(eventMaskFor(EventType::leftMouseDown), [&](const Event& e) {
        seen = e;
        current = Application::shared().currentEvent();
        return std::optional<Event>(e);
    });
    advance(2);
    SimEvents::post(EventType::leftMouseDown, Target::thisApplication);
    ASSERT_TRUE(seen);
    // The pointer's y counts up from the bottom of the screen and the event's counts down from the
    // top: 982 - 900 = 82.
    EXPECT_EQ(seen->location, Point(100, 82));
    EXPECT_EQ(seen->timestamp, clock().uptime());
    EXPECT_EQ(current, seen);
    // The current event is set only during delivery; once the post has returned there is none.
    EXPECT_FALSE(Application::shared().currentEvent());
}

// This test verifies the chain of local monitors: each gets what the previous one left, a
// swallowed event goes no further, and removed monitors hear nothing, even mid-delivery.
TEST_F(EventMonitorTest, LocalMonitorsChainSwallowAndGoAway) {
    const EventMask keys = eventMaskFor(EventType::keyDown);
    std::vector<int> heard;
    // Declared before the first handler, which captures it by reference; the real token is filled
    // in below, before any event is posted.
    EventMonitor::Token second = 0;
    EventMonitor::Token first = EventMonitor::addLocalMonitor(keys, [&](const Event& e) -> std::optional<Event> {
        heard.push_back(e.keyCode);
        // Runs while the event is still on its way to the second monitor, which must then not hear
        // it.
        if (e.keyCode == 1) EventMonitor::removeMonitor(second);
        Event changed = e;
        changed.keyCode = static_cast<std::uint16_t>(e.keyCode + 100);
        return changed;
    });
    second = EventMonitor::addLocalMonitor(keys, [&](const Event& e) -> std::optional<Event> {
        heard.push_back(e.keyCode);
        if (e.keyCode == 102) return std::nullopt;
        return e;
    });

    EXPECT_EQ(SimEvents::post(EventType::keyDown, Target::thisApplication, 0)->keyCode, 100);
    // The first monitor turns 2 into 102, which the second swallows, so the post returns no event.
    EXPECT_FALSE(SimEvents::post(EventType::keyDown, Target::thisApplication, 2));
    EXPECT_EQ(SimEvents::post(EventType::keyDown, Target::thisApplication, 1)->keyCode, 101);
    // Key 0 is heard as 0 and then 100, key 2 as 2 and then 102, but key 1 only once, as its 101
    // finds the second monitor gone.
    EXPECT_EQ(heard, (std::vector<int>{0, 100, 2, 102, 1}));

    EXPECT_EQ(EventMonitor::count(), 1u);
    EventMonitor::removeMonitor(first);
    // Removing a token that is already gone does nothing.
    EventMonitor::removeMonitor(first);
    EXPECT_EQ(EventMonitor::count(), 0u);
    EXPECT_EQ(SimEvents::post(EventType::keyDown, Target::thisApplication, 3)->keyCode, 3);
}

}  // namespace
}  // namespace platform
