#include <gtest/gtest.h>

#include "Kestramond/tours/IntroTestButtons.h"

#include <memory>
#include <string>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/diagnostics/LiveLog.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/windows/StationarySpace.h"
#include "Platform/appkit/Application.h"
#include "Platform/foundation/PointText.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/input/Event.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimInput.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/WindowSnapshot.h"

namespace kestramond {
namespace {

using platform::Point;
using platform::Rect;

class LiveLogTest : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        input().setDeliverToThisApplication(true);
    }
    // Writes `message` through the log and lets the hook deliver it.
    void logLine(const std::string& message) {
        DebugLog::write(message);
        runUntilIdle();
    }
    // A press at `at` (global, y up), a drag by `by`, a release.
    void dragWindow(Point at, Point by) {
        desktop().setPointer(at);
        input().mouseDown();
        desktop().setPointer({at.x + by.x, at.y + by.y});
        platform::Event drag;
        drag.type = platform::EventType::leftMouseDragged;
        input().send(drag);
        input().mouseUp();
        runUntilIdle();
    }
    void click(Point at) { dragWindow(at, {0, 0}); }
};

struct ChannelCase {
    const char* name;
    const char* message;
    bool shown;
};

TEST_F(LiveLogTest, ShowsOnlyLinesTaggedWithOneOfItsChannels) {
    const ChannelCase cases[] = {
        {"each channel", "[PADTAP] tap", true},
        {"marks", "[MARK] m", true},
        {"compass", "[COMPASS] c", true},
        {"crossing", "[CROSSING] x", true},
        {"execute", "[EXECUTE] e", true},
        {"lifecycle", "[LIFECYCLE] l", true},
        {"guard", "[GUARD] g", true},
        {"switch", "[SWITCH] s", true},
        {"control keys", "[CTRLKEY] k", true},
        {"flick fire", "[FLICK-FIRE] f", true},
        {"transit", "[TRANSIT] t", true},
        {"smart", "[SMART] s", true},
        {"space", "[SPACE] s", true},
        {"hover without text", "[HOVER]", true},
        {"another tag", "[CONFIG] reloaded", false},
        {"wrong case", "[hover] x", false},
        {"a space in the brackets", "[HOVER ] x", false},
        {"a later tag counts", "plain text] [HOVER] later", true},
        {"the first tag decides", "[CONFIG] see [HOVER] here", false},
        {"no tag", "no brackets at all", false},
    };
    for (const auto& c : cases) {
        // The stamp "[HH:mm:ss.SSS] " the log puts before every message.
        const std::string line = std::string("[10:42:07.123] ") + c.message;
        EXPECT_EQ(LiveLog::channelOf(line).has_value(), c.shown) << c.name;
    }
    EXPECT_EQ(LiveLog::channelOf("[10:42:07.123] [HOVER] slice 3").value_or(""), "HOVER");

    LiveLog& log = LiveLog::shared();
    log.sync(true);
    for (const auto& c : cases) logLine(c.message);
    std::size_t expected = 0;
    for (const auto& c : cases) expected += c.shown ? 1 : 0;
    ASSERT_EQ(log.lines().size(), std::min<std::size_t>(expected, LiveLog::kMaxLines));
    EXPECT_EQ(log.lines().back().substr(15), "plain text] [HOVER] later")
        << "the whole line is kept, stamp included";
}

TEST_F(LiveLogTest, KeepsTheLastFourteenLinesAndShowsThemInItsLabel) {
    LiveLog& log = LiveLog::shared();
    log.sync(true);
    ASSERT_TRUE(log.textField());
    EXPECT_EQ(log.textField()->stringValue(), "live log — waiting…");
    for (int i = 1; i <= 15; ++i) logLine("[HOVER] line " + std::to_string(i));

    ASSERT_EQ(log.lines().size(), 14u);
    EXPECT_EQ(log.lines().front().substr(15), "[HOVER] line 2") << "the 15th pushed out the 1st";
    const std::string text = log.textField()->stringValue();
    EXPECT_EQ(text.substr(0, log.lines().front().size() + 1), log.lines().front() + "\n");
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 13);
    EXPECT_EQ(log.textField()->displayedLines().size(), 14u);
    platform::testing::snapshotWindowPng(*log.panel(), "live_log_expanded");
}

TEST_F(LiveLogTest, TheFirstShowBuildsAFloatingPanelAtTheLowerRightPinnedToEverySpace) {
    LiveLog& log = LiveLog::shared();
    log.sync(true);
    auto panel = log.panel();
    ASSERT_TRUE(panel);
    const Rect visible = platform::Screen::main()->visibleFrame;
    EXPECT_EQ(panel->frame(), Rect(visible.maxX() - 470 - 12, visible.minY() + 150, 470, 190));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->level(), 103);
    EXPECT_FALSE(panel->hasShadow());
    EXPECT_FALSE(panel->isOpaque());
    EXPECT_TRUE(panel->isMovableByWindowBackground());
    EXPECT_EQ(panel->styleMask(), platform::StyleMask::nonactivatingPanel);
    EXPECT_EQ(panel->collectionBehavior(), platform::CollectionBehavior::canJoinAllSpaces |
                                               platform::CollectionBehavior::transient |
                                               platform::CollectionBehavior::fullScreenAuxiliary);
    EXPECT_TRUE(StationarySpace::isPinned(*panel));
    EXPECT_FALSE(platform::Application::shared().keyWindow() == panel.get())
        << "showing it takes no focus";
}

TEST_F(LiveLogTest, AClickFoldsAndUnfoldsOnTheSameRightEdgeAndBottomADragDoesNot) {
    LiveLog& log = LiveLog::shared();
    log.sync(true);
    auto panel = log.panel();
    const Rect start = panel->frame();

    dragWindow(start.center(), {5, 0});
    EXPECT_FALSE(log.isCollapsed()) << "a 5-point drag moves the panel without folding it";
    EXPECT_EQ(panel->frame(), Rect(start.minX() + 5, start.minY(), 470, 190));
    EXPECT_EQ(platform::UserDefaults::standard().string("LiveLogOrigin"),
              platform::stringFromPoint(panel->frame().origin));

    const Rect moved = panel->frame();
    click(moved.center());
    ASSERT_TRUE(log.isCollapsed());
    EXPECT_EQ(panel->frame(), Rect(moved.maxX() - 44, moved.minY(), 44, 44));
    EXPECT_FALSE(log.textField()) << "the chip has no label";
    EXPECT_EQ(platform::UserDefaults::standard().string("LiveLogOrigin"),
              platform::stringFromPoint(panel->frame().origin));
    logLine("[HOVER] while folded");
    ASSERT_FALSE(log.lines().empty());
    EXPECT_EQ(log.lines().back().substr(15), "[HOVER] while folded") << "lines are still collected";
    platform::testing::snapshotWindowPng(*panel, "live_log_folded");

    click(panel->frame().center());
    EXPECT_FALSE(log.isCollapsed());
    EXPECT_EQ(panel->frame(), moved);
    ASSERT_TRUE(log.textField());
    const std::string shown = log.textField()->stringValue();
    EXPECT_EQ(shown.substr(shown.size() - 20), "[HOVER] while folded");
}

TEST_F(LiveLogTest, ANewInstanceRestoresTheStoredOriginAndBadTextGivesZero) {
    platform::UserDefaults::standard().set("LiveLogOrigin", std::string("{300, 240}"));
    auto log = std::make_shared<LiveLog>();
    log->sync(true);
    EXPECT_EQ(log->panel()->frame().origin, Point(300, 240));
    log->sync(false);

    platform::UserDefaults::standard().set("LiveLogOrigin", std::string("not a point"));
    auto other = std::make_shared<LiveLog>();
    other->sync(true);
    EXPECT_EQ(other->panel()->frame().origin, Point(0, 0));
    other->sync(false);
}

TEST_F(LiveLogTest, OffAndOnStartsEmptyAndKeepsThePanelAndTheFold) {
    LiveLog& log = LiveLog::shared();
    log.sync(true);
    logLine("[HOVER] one");
    click(log.panel()->frame().center());
    ASSERT_TRUE(log.isCollapsed());
    auto panel = log.panel();

    log.sync(false);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(log.panel(), panel);
    EXPECT_TRUE(log.isCollapsed());
    logLine("[HOVER] while off");
    EXPECT_TRUE(log.lines().empty()) << "no hook while off";

    log.sync(true);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_TRUE(log.isCollapsed()) << "a show while folded stays folded";
    EXPECT_EQ(panel->frame().size, platform::Size(44, 44));
    EXPECT_FALSE(log.textField());

    click(panel->frame().center());
    ASSERT_TRUE(log.textField());
    EXPECT_EQ(log.textField()->stringValue(), "live log — waiting…");
    EXPECT_EQ(panel->frame().size, platform::Size(470, 190));
}

TEST_F(LiveLogTest, TheMenuControllerSyncFollowsTheConfiguration) {
    ConfigManager::shared().load();
    RadialMenuController controller;
    controller.syncFlickScope();
    EXPECT_FALSE(LiveLog::shared().panel()) << "off by default: nothing built";
    EXPECT_FALSE(IntroTestButtons::shared().panel()) << "nor the intro test buttons";

    auto config = ConfigManager::shared().config();
    config.showLiveLog = true;
    ConfigManager::shared().save(config);
    controller.syncFlickScope();
    ASSERT_TRUE(LiveLog::shared().panel());
    EXPECT_TRUE(LiveLog::shared().panel()->isVisible());
}

}  // namespace
}  // namespace kestramond
