#include "Kestramond/phone/PhoneTrackpad.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "Platform/foundation/UserDefaults.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/Effects.h"
#include "Platform/sim/SimDragging.h"
#include "Platform/testing/PlatformFixture.h"
#include "tests/app/log/LogCapture.h"

namespace {

using kestramond::PhoneTrackpad;
using nlohmann::json;
using platform::EventType;

class PhoneTrackpadTest : public platform::testing::PlatformFixture {
protected:
    PhoneTrackpad& pad() { return PhoneTrackpad::shared(); }
    void send(json message) { pad().handle(message); }
    // The mouse and scroll events posted so far, in order.
    std::vector<platform::Event> posted() {
        std::vector<platform::Event> events;
        for (const auto& effect : journal().effects<platform::sim::EventPosted>())
            if (effect.hid) events.push_back(effect.event);
        return events;
    }
    std::optional<platform::Event> lastPosted() {
        auto events = posted();
        if (events.empty()) return std::nullopt;
        return events.back();
    }
    bool logged(const std::string& line) {
        return waitUntil([&] { return capture->contains(line); }, 10);
    }
    // The real pointer at a point of the top-left display space.
    void pointerAt(platform::Point topLeft) { desktop().setPointer({topLeft.x, 982 - topLeft.y}); }
    void SetUp() override {
        PlatformFixture::SetUp();
        capture.emplace();
    }
    void TearDown() override {
        capture.reset();
        PlatformFixture::TearDown();
    }
    std::optional<kestramond::testing::LogCapture> capture;
};

// This test verifies moves: the gain grows with the delta, a move after a pause starts again from
// the real pointer while one within the pause goes on from the virtual point, and no move leaves
// the displays.
TEST_F(PhoneTrackpadTest, MovesAccelerateFollowTheRealPointerAfterAPauseAndStayOnTheDisplays) {
    pointerAt({700, 500});
    send({{"a", "on"}});
    EXPECT_TRUE(logged("[PAD] mouse mode on"));
    struct Case {
        double dx, dy;
        double expectedX, expectedY;
    } cases[] = {
        {7, 0, 714.7, 500},  // gain 2.1
        {1, 0, 714.7 + 1.1 + 1.0 / 7, 500},
        {0, -20, 714.7 + 1.1 + 1.0 / 7, 500 - 20 * 3.7},  // the gain stops at 3.7
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dx);
        advance(0.2);
        send({{"a", "move"}, {"dx", c.dx}, {"dy", c.dy}});
        EXPECT_NEAR(pad().virtualPoint().x, c.expectedX, 1e-9);
        EXPECT_NEAR(pad().virtualPoint().y, c.expectedY, 1e-9);
        ASSERT_TRUE(lastPosted());
        EXPECT_EQ(lastPosted()->type, EventType::mouseMoved);
        EXPECT_EQ(lastPosted()->location, pad().virtualPoint());
    }
    // After 0.3 s the gesture starts where the real pointer is.
    pointerAt({100, 100});
    advance(0.3);
    send({{"a", "move"}, {"dx", 1}, {"dy", "up"}});
    EXPECT_NEAR(pad().virtualPoint().x, 100 + 1.1 + 1.0 / 7, 1e-9);
    EXPECT_NEAR(pad().virtualPoint().y, 100, 1e-9);

    // Past the bottom right: one point inside the edge.
    send({{"a", "move"}, {"dx", 5000}, {"dy", 5000}});
    EXPECT_EQ(pad().virtualPoint(), (platform::Point{1511, 981}));
    send({{"a", "move"}, {"dx", -5000}, {"dy", -5000}});
    EXPECT_EQ(pad().virtualPoint(), (platform::Point{0, 0}));
}

// This test verifies the nearest display wins when a point lies off every display, the earlier
// screen on a tie, with a second display to the right of the primary one and lower.
TEST_F(PhoneTrackpadTest, APointOffTheDisplaysGoesToTheNearestOne) {
    desktop().setScreens({{{0, 0, 1000, 800}, {0, 0, 1000, 775}, 2},
                          {{1000, -200, 500, 400}, {1000, -200, 500, 400}, 1}});
    struct Case {
        platform::Point in, out;
    } cases[] = {
        {{500, 400}, {500, 400}},    // on the primary
        {{1200, 900}, {1200, 900}},  // on the second, below the primary's bottom
        {{1200, 1500}, {1200, 999}}, {{-50, 900}, {0, 799}}, {{2000, 100}, {1499, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.in.x << "," << c.in.y);
        EXPECT_EQ(PhoneTrackpad::clampToDisplays(c.in), c.out);
    }
}

// This test verifies clicks: left taps close in time and place count up to 3 and stay there, a
// right or centre tap always counts 1 and restarts the left chain, a pause or a distance restarts
// it, and four fingers only log.
TEST_F(PhoneTrackpadTest, LeftTapsChainUpToTripleClicksAndOtherButtonsRestartTheChain) {
    pointerAt({300, 300});
    send({{"a", "on"}});
    struct Step {
        json message;
        double after;
        EventType down, up;
        std::int64_t button, count;
    } steps[] = {
        {{{"a", "tap"}}, 0.1, EventType::leftMouseDown, EventType::leftMouseUp, 0, 1},
        {{{"a", "tap"}, {"n", 1}}, 0.1, EventType::leftMouseDown, EventType::leftMouseUp, 0, 2},
        {{{"a", "tap"}}, 0.1, EventType::leftMouseDown, EventType::leftMouseUp, 0, 3},
        {{{"a", "tap"}}, 0.1, EventType::leftMouseDown, EventType::leftMouseUp, 0, 3},
        {{{"a", "tap"}, {"n", 2}}, 0.1, EventType::rightMouseDown, EventType::rightMouseUp, 1, 1},
        // Every button stamps the last click: the chain starts again from the right click's 1.
        {{{"a", "tap"}}, 0.1, EventType::leftMouseDown, EventType::leftMouseUp, 0, 2},
        {{{"a", "tap"}, {"n", 3}}, 0.1, EventType::otherMouseDown, EventType::otherMouseUp, 2, 1},
        {{{"a", "tap"}}, 0.1, EventType::leftMouseDown, EventType::leftMouseUp, 0, 2},
        {{{"a", "tap"}}, 0.5, EventType::leftMouseDown, EventType::leftMouseUp, 0, 1},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.message.dump());
        advance(step.after);
        const std::size_t before = posted().size();
        send(step.message);
        const auto events = posted();
        ASSERT_EQ(events.size(), before + 2);
        EXPECT_EQ(events[before].type, step.down);
        EXPECT_EQ(events[before + 1].type, step.up);
        for (std::size_t i = before; i < events.size(); ++i) {
            EXPECT_EQ(events[i].clickState, step.count);
            EXPECT_EQ(events[i].buttonNumber, step.button);
            EXPECT_EQ(events[i].location, (platform::Point{300, 300}));
        }
    }
    // Eight points away on one axis breaks the chain.
    advance(0.1);
    send({{"a", "tap"}});
    ASSERT_EQ(lastPosted()->clickState, 2);
    send({{"a", "move"}, {"dx", 5}, {"dy", 0}});  // 9.07 points
    send({{"a", "tap"}});
    EXPECT_EQ(lastPosted()->clickState, 1);

    const std::size_t before = posted().size();
    send({{"a", "tap"}, {"n", 4}});
    EXPECT_EQ(posted().size(), before);
    EXPECT_TRUE(logged("[PAD] tap 4 finger(s)"));
}

// This test verifies drags: the left button goes down, moves drag, "off" releases it before
// mouse mode goes off, and repeated presses or releases do nothing.
TEST_F(PhoneTrackpadTest, ADragHoldsTheLeftButtonUntilDragOffOrMouseModeOff) {
    pointerAt({400, 400});
    send({{"a", "dragOn"}});
    send({{"a", "dragOn"}});
    send({{"a", "move"}, {"dx", 7}, {"dy", 0}});
    send({{"a", "off"}});
    send({{"a", "dragOff"}});
    const auto events = posted();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].type, EventType::leftMouseDown);
    EXPECT_EQ(events[0].location, (platform::Point{400, 400}));
    EXPECT_EQ(events[1].type, EventType::leftMouseDragged);
    EXPECT_EQ(events[2].type, EventType::leftMouseUp);
    EXPECT_NEAR(events[2].location.x, 414.7, 1e-9);
    EXPECT_EQ(events[2].clickState, 1);
    EXPECT_FALSE(pad().dragging());
    EXPECT_TRUE(logged("[PAD] mouse mode off"));
}

// This test verifies scrolls: both wheels scaled by 1.4, reversed without natural scrolling,
// rounded half away from zero and kept within 32 bits.
TEST_F(PhoneTrackpadTest, ScrollsScaleBothWheelsByTheScrollDirection) {
    struct Case {
        std::optional<bool> natural;
        double dx, dy;
        std::int64_t wheel1, wheel2;
    } cases[] = {
        {std::nullopt, 0, 10, 14, 0},
        {true, -2.5, 10, 14, -4},  // -3.5 rounds away from zero
        {false, 0, 10, -14, 0},
        {false, 1e12, -1e12, std::numeric_limits<std::int32_t>::max(),
         std::numeric_limits<std::int32_t>::min()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dy);
        auto& defaults = platform::UserDefaults::global();
        if (c.natural)
            defaults.set("com.apple.swipescrolldirection", *c.natural);
        else
            defaults.remove("com.apple.swipescrolldirection");
        send({{"a", "scroll"}, {"dx", c.dx}, {"dy", c.dy}});
        ASSERT_TRUE(lastPosted());
        EXPECT_EQ(lastPosted()->type, EventType::scrollWheel);
        EXPECT_EQ(lastPosted()->scrollPointDelta, c.wheel1);
        EXPECT_EQ(lastPosted()->scrollPointDeltaX, c.wheel2);
    }
}

// This test verifies multi-finger swipes send control and an arrow key, the phone's left being
// the desktop's right, and anything unknown going down.
TEST_F(PhoneTrackpadTest, SwipesSendControlArrows) {
    struct Case {
        json message;
        std::uint16_t arrow;
        const char* logLine;
    } cases[] = {
        {{{"a", "swipe"}, {"dir", "left"}}, 124, "[PAD] swipe 3 finger(s) left"},
        {{{"a", "swipe"}, {"n", 4}, {"dir", "right"}}, 123, "[PAD] swipe 4 finger(s) right"},
        {{{"a", "swipe"}}, 126, "[PAD] swipe 3 finger(s) up"},
        {{{"a", "swipe"}, {"dir", "diagonal\n"}}, 125, "[PAD] swipe 3 finger(s) diagonal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logLine);
        journal().clear();
        send(c.message);
        advance(0.1);
        EXPECT_TRUE(logged(c.logLine));
        bool found = false;
        for (const auto& effect : journal().effects<platform::sim::EventPosted>())
            found =
                found || (effect.event.type == EventType::keyDown &&
                          effect.event.keyCode == c.arrow && (effect.event.flags & 0x40000) != 0);
        EXPECT_TRUE(found);
    }
    const std::size_t before = posted().size();
    send({{"a", 3}});
    send({{"a", "pinch"}});
    send({{"dx", 3}});
    EXPECT_EQ(posted().size(), before);
}

}  // namespace
