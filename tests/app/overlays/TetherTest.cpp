#include <gtest/gtest.h>

#include <cmath>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/overlays/TetherWindowController.h"
#include "Kestramond/view/KestramondModel.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/testing/PlatformFixture.h"
#include "Platform/testing/Probe.h"
#include "tests/app/shell/ConfigEdit.h"

namespace kestramond {
namespace {

using platform::Point;

class TetherTest : public platform::testing::PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        ConfigManager::shared().load();
    }
    // Arms pill 2 at `pill` (global points) with the hub at `hub` and the pointer at `cursor`.
    void arm(Point pill, std::optional<Point> hub, Point cursor, bool cancel = false) {
        model.stickySelection = std::optional<int>(2);
        model.stickyPillScreen = std::optional<Point>(pill);
        model.stickyHubScreen = hub;
        model.stickyCursorScreen = std::optional<Point>(cursor);
        model.stickyIsCancel = cancel;
    }
    KestramondModel model;
};

// This test verifies the rope's steps: a new selection lays it straight from the anchor to the
// pointer; a resting pointer keeps the head's direction; a rope shorter than 1 pt is spaced as
// if 1 pt long; the hub pushes nodes out of its clearance.
TEST_F(TetherTest, RopeSteps) {
    TetherRopeState rope;
    const Point a{100, 100}, e{1, 0}, b{300, 100};
    TetherView::stepRope(rope, 3, a, e, b, std::nullopt, 60, 0);
    ASSERT_EQ(rope.nodes.size(), 40u);
    EXPECT_EQ(rope.forSelection, 3);
    for (const Point& p : rope.nodes) EXPECT_NEAR(p.y, 100, 1e-9) << "straight from anchor to pointer";
    EXPECT_EQ(rope.nodes.front(), a);
    EXPECT_EQ(rope.nodes.back(), b);
    EXPECT_DOUBLE_EQ(rope.headX, 1);

    // A move of 1 pt leaves the head's direction; a real move turns it.
    TetherView::stepRope(rope, 3, a, e, {300, 101}, std::nullopt, 60, 0.016);
    EXPECT_DOUBLE_EQ(rope.headX, 1);
    TetherView::stepRope(rope, 3, a, e, {300, 141}, std::nullopt, 60, 0.016);
    EXPECT_GT(rope.headY, 0.1);
    EXPECT_EQ(rope.nodes[38], (Point{300 - 16 * rope.headX, 141 - 16 * rope.headY}));

    // Another selection resets.
    TetherView::stepRope(rope, 4, a, e, b, std::nullopt, 60, 0.016);
    EXPECT_EQ(rope.forSelection, 4);
    EXPECT_DOUBLE_EQ(rope.headX, 1);

    // Nodes inside the hub's clearance are pushed away from it.
    const Point hub{200, 110};
    auto closestAfter = [&hub](std::optional<Point> withHub) {
        TetherRopeState around;
        for (int i = 0; i < 30; ++i)
            TetherView::stepRope(around, 1, {140, 100}, {-1, 0}, {260, 100}, withHub, 60, 0.05);
        double closest = 1e9;
        for (int i = 1; i < 38; ++i)
            closest = std::min(closest, std::hypot(around.nodes[static_cast<std::size_t>(i)].x - hub.x,
                                                   around.nodes[static_cast<std::size_t>(i)].y - hub.y));
        return closest;
    };
    EXPECT_GT(closestAfter(hub), closestAfter(std::nullopt) + 10) << "the rope bends around the hub";
}

TEST_F(TetherTest, RibbonNeedsThreePointsAndFlaresAtTheRoot) {
    const Point two[] = {{0, 0}, {10, 0}};
    EXPECT_TRUE(TetherView::ribbon(two, 60, true, std::nullopt).isEmpty());
    std::vector<Point> line;
    for (int i = 0; i <= 40; ++i) line.push_back({i * 5.0, 0});
    const auto plain = TetherView::ribbon(line, 60, false, std::nullopt).bounds();
    const auto flared = TetherView::ribbon(line, 60, true, std::nullopt).bounds();
    EXPECT_GT(plain.height(), 2 * 0.17 * 60 + 5) << "the tip widens toward 0.32 p";
    EXPECT_GE(flared.height(), plain.height());
    const auto tail = TetherView::ribbon(line, 60, true, 50.0).bounds();
    EXPECT_GE(tail.minX(), 150 - 1e-9) << "only the last 50 pt";
}

// This test verifies the frame: the exit direction without a hub runs from the pill to the
// pointer; with `researchReselection` nothing is drawn; the tint is green, red over the hub; and
// draws both for people to look at.
TEST_F(TetherTest, FramesAndTints) {
    const platform::Rect screen = platform::Screen::main()->frame;
    TetherView view{&model, screen, std::make_shared<TetherRopeState>()};
    EXPECT_FALSE(view.advance(1).has_value()) << "nothing armed";
    arm({300, 500}, std::nullopt, {600, 500});
    const auto f = view.advance(1);
    ASSERT_TRUE(f);
    const double p = model.appearance.peek().pillSize;
    EXPECT_NEAR(view.rope->nodes.front().x, 300 + p / 2 + 16, 1e-9) << "anchor toward the pointer";
    EXPECT_EQ(TetherView::tint(false), platform::drawing::Color::rgb(0.196, 0.843, 0.294));
    EXPECT_EQ(TetherView::tint(true), platform::drawing::Color::rgb(1.0, 0.23, 0.19));

    testing::editConfig([](RadialConfig& c) { c.researchReselection = true; });
    EXPECT_FALSE(view.advance(1.1).has_value());
    testing::editConfig([](RadialConfig& c) { c.researchReselection = false; });

    TetherWindowController tether;
    for (const bool cancel : {false, true}) {
        arm({500, 500}, Point{420, 560}, {760, 420}, cancel);
        tether.show(model, *platform::Screen::main());
        ASSERT_TRUE(tether.shown());
        EXPECT_EQ(tether.panel()->level(), 100);
        for (int i = 0; i < 30; ++i) {
            model.stickyCursorScreen = std::optional<Point>(Point{760.0 - i * 4, 420.0 - i * 2});
            advance(1.0 / 120);
        }
        ASSERT_TRUE(tether.lastFrame());
        platform::testing::snapshotPng(*tether.hosting(), cancel ? "tether_red" : "tether_green",
                                       1, "overlays");
    }
    tether.orderOut();
    EXPECT_FALSE(tether.shown());
}

}  // namespace
}  // namespace kestramond
