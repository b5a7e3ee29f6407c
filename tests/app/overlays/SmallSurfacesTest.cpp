#include <gtest/gtest.h>

#include "Kestramond/overlays/ConfettiWindow.h"
#include "Kestramond/overlays/ScreenCornersController.h"
#include "Kestramond/triggers/FingerBadge.h"
#include "Kestramond/triggers/TouchMonitor.h"
#include "Kestramond/windows/StationarySpace.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/foundation/DistributedNotificationCenter.h"
#include "Platform/foundation/Paths.h"
#include "Platform/sim/Desktop.h"
#include "Platform/testing/Probe.h"
#include "PointerFixture.h"

namespace kestramond {
namespace {

namespace ui = platform::ui;
using platform::Point;
using platform::Rect;
using platform::drawing::Color;

class SmallSurfaces : public testing::PointerFixture {
public:
    FingerBadge& badge() { return FingerBadge::shared(); }
    std::string label() {
        platform::testing::Probe p(*badge().host());
        return p.find(platform::testing::tag("FingerBadge")).text();
    }
    Color labelColor() {
        platform::testing::Probe p(*badge().host());
        return p.find(platform::testing::tag("FingerBadge")).foreground();
    }
};

// This test verifies the badge's count and colour, one label drawing per change, a switched-off
// badge drawing nothing, and switching back on drawing the next count even if it is the same.
TEST_F(SmallSurfaces, FingerBadgeDrawsEachNewCount) {
    badge().update(2);
    EXPECT_EQ(badge().panel(), nullptr) << "off: nothing";
    badge().sync(true);
    struct Case {
        int fingers;
        Color colour;
    };
    const Case cases[] = {{0, Color::white(1, 0.35)},
                          {1, Color::white(1)},
                          {3, Color::rgb(1.0, 0.62, 0.04)},
                          {5, Color::rgb(0.2, 0.85, 0.35)}};
    for (const Case& c : cases) {
        badge().update(c.fingers);
        EXPECT_EQ(label(), std::to_string(c.fingers));
        EXPECT_EQ(labelColor(), c.colour) << c.fingers;
    }
    const int draws = badge().labelDraws();
    badge().update(5);
    EXPECT_EQ(badge().labelDraws(), draws) << "the same count again";
    const OverlayPanel* panel = badge().panel();
    EXPECT_EQ(panel->level(), 103);
    EXPECT_TRUE(panel->ignoresMouseEvents());
    EXPECT_FALSE(panel->canBecomeKey());
    EXPECT_EQ(panel->frame().size, platform::Size(40, 26));
    EXPECT_TRUE(StationarySpace::isPinned(*panel));
    platform::testing::snapshotPng(*badge().host(), "finger_badge", 3, "overlays");

    badge().sync(false);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(badge().isFollowing());
    badge().sync(true);
    EXPECT_TRUE(panel->isVisible());
    badge().update(5);
    EXPECT_EQ(badge().labelDraws(), draws + 1) << "drawn again after the switch";
}

// This test verifies the badge's follow timer: at 60 Hz it moves beside the pointer (7 right, 5
// above) and shows the trackpad's count; moves closer than 0.011 s apart are dropped.
TEST_F(SmallSurfaces, FingerBadgeFollowsThePointer) {
    badge().sync(true);
    desktop().setPointer({500, 300});
    TouchMonitor::fingersDown.store(2);
    advance(1.0 / 60);
    EXPECT_EQ(badge().panelOrigin(), Point(507, 305));
    EXPECT_EQ(label(), "2");
    badge().follow({100, 100});
    EXPECT_EQ(badge().panelOrigin(), Point(507, 305)) << "too soon after the tick's move";
    advance(0.012);
    badge().follow({100, 100});
    EXPECT_EQ(badge().panelOrigin(), Point(107, 105));
    TouchMonitor::fingersDown.store(0);
    badge().sync(false);
}

// This test verifies the corners: none while the setting is off (and no log line), none on a
// screen without a camera housing (the line counts 0), two per notched screen at the cursor's
// level, never taking clicks; and draws the two corners for people to look at.
TEST_F(SmallSurfaces, CornersRoundNotchedScreens) {
    auto& corners = ScreenCornersController::shared();
    corners.sync();
    EXPECT_TRUE(corners.windows().empty());
    EXPECT_TRUE(messagesContaining("[CORNERS]").empty());

    testing::editConfig([](RadialConfig& c) { c.roundBottomCorners = true; });
    corners.sync();
    EXPECT_EQ(messagesContaining("[CORNERS]"), (std::vector<std::string>{"[CORNERS] 0 overlay(s), radius 16.0"}));

    auto first = platform::sim::Desktop::screen({0, 0}, {1512, 982}, 2);
    first.safeAreaTop = 32;
    auto second = platform::sim::Desktop::screen({1512, 0}, {1728, 1117}, 2);
    second.safeAreaTop = 38;
    desktop().setScreens({first, second});
    corners.sync();
    ASSERT_EQ(corners.windows().size(), 4u);
    EXPECT_EQ(messagesContaining("[CORNERS]").back(), "[CORNERS] 4 overlay(s), radius 16.0");
    const auto& bottomRight = *corners.windows()[3];
    EXPECT_EQ(bottomRight.frame(), ScreenCorners::overlayFrame(ScreenCorners::Corner::bottomRight,
                                                               second.frame));
    for (const auto& window : corners.windows()) {
        EXPECT_EQ(window->level(), platform::WindowLevels::cursor);
        EXPECT_TRUE(window->ignoresMouseEvents());
        EXPECT_FALSE(window->canBecomeKey());
        EXPECT_TRUE(window->isVisible());
        EXPECT_TRUE(StationarySpace::cursorPinned().count(window->windowNumber()));
    }
    const auto old = corners.windows().front();
    testing::editConfig([](RadialConfig& c) { c.roundBottomCorners = false; });
    corners.sync();
    EXPECT_TRUE(corners.windows().empty());
    EXPECT_FALSE(old->isVisible());

    // Only the outside of the 16-point arc is painted: the far corner of the square is clear.
    const platform::Size side(32, 32);
    const auto left = CornerView::fillPath(ScreenCorners::Corner::bottomLeft, side);
    EXPECT_TRUE(left.contains({0.5, 31.5}, platform::drawing::FillRule::evenOdd));
    EXPECT_FALSE(left.contains({10, 20}, platform::drawing::FillRule::evenOdd));
    EXPECT_FALSE(left.contains({31, 1}, platform::drawing::FillRule::evenOdd));
    const auto right = CornerView::fillPath(ScreenCorners::Corner::bottomRight, side);
    EXPECT_TRUE(right.contains({31.5, 31.5}, platform::drawing::FillRule::evenOdd));
    EXPECT_FALSE(right.contains({0.5, 31.5}, platform::drawing::FillRule::evenOdd));

    platform::drawing::RenderSurface picture({80, 40}, 4);
    auto& g = picture.context();
    g.fill(platform::drawing::Path::rect(Rect(0, 0, 80, 40)), Color::rgb(0.85, 0.88, 0.92));
    for (auto [corner, x] : {std::pair{ScreenCorners::Corner::bottomLeft, 4.0},
                             std::pair{ScreenCorners::Corner::bottomRight, 44.0}}) {
        CornerView view(corner);
        view.setFrame(Rect(0, 0, 32, 32));
        g.save();
        g.translate(x, 4);
        view.drawContent(g);
        g.restore();
    }
    EXPECT_TRUE(picture.image().writePng(platform::testing::snapshotPath("corners", "overlays")));
}

// This test verifies a burst: the window centred on the point and logged, pieces drawn while it
// lives, a second burst 0.5 s later moving the window and replacing the pieces, and only the
// second burst's clean-up hiding it 1.45 s after it.
TEST_F(SmallSurfaces, ConfettiBurstsAndCleansUp) {
    auto& confetti = ConfettiWindow::shared();
    ConfettiWindow::burst({600.7, 400.2});
    const OverlayPanel* panel = confetti.panel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->frame(), Rect(600.7 - 538.5, 400.2 - 538.5, 1077, 1077));
    EXPECT_EQ(panel->level(), 102);
    EXPECT_TRUE(panel->ignoresMouseEvents());
    EXPECT_FALSE(panel->canBecomeKey());
    EXPECT_TRUE(panel->isVisible());
    ASSERT_TRUE(confetti.live());
    EXPECT_EQ(confetti.live()->pieces->size(), 96u);
    EXPECT_EQ(messagesContaining("[CONFETTI]"), (std::vector<std::string>{"[CONFETTI] burst at (600,400)"}));
    const auto firstPieces = confetti.live()->pieces;

    advance(0.5);
    ConfettiWindow::burst({200, 300});
    EXPECT_EQ(panel->frame().origin, Point(200 - 538.5, 300 - 538.5));
    EXPECT_NE(*confetti.live()->pieces, *firstPieces) << "a new seed";
    advance(0.96);
    EXPECT_TRUE(panel->isVisible()) << "the first burst's clean-up did nothing";
    advance(0.5);
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(confetti.live());
    EXPECT_EQ(confetti.generation(), 2);
}

// This test verifies the developer snapshot frames of seed 42, and writes the middle one where
// people look.
TEST_F(SmallSurfaces, ConfettiSnapshotFrames) {
    const auto folder = platform::Paths::caches();
    const auto written = ConfettiWindow::writeSnapshots(folder);
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[0].filename(), "confetti-0.png");
    EXPECT_EQ(written[2].filename(), "confetti-2.png");
    const auto frame = platform::drawing::Image::load(written[1]);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->pixelWidth(), 2 * 1077) << "the window's bounds at the screen's scale";
    EXPECT_TRUE(frame->writePng(platform::testing::snapshotPath("confetti_seed42", "overlays")));
}

}  // namespace
}  // namespace kestramond
