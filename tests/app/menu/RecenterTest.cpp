// Recentring the open ring: the detector that waits for the hand to settle, and the late move of
// the panel under the pointer, kept on screen, with the content's kick against the move.

#include <gtest/gtest.h>

#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/legend/LegendWindowController.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/windows/ZonePanel.h"
#include "OpenRingFixture.h"
#include "Platform/sim/Desktop.h"

namespace kestramond {
namespace {

class Recenter : public testing::OpenRingFixture {
protected:
    void SetUp() override {
        OpenRingFixture::SetUp();
        openOn({layer("L", pills(8))});
        pointerAt(hub());
    }
    // Runs the detector and counts its steps; the test's time then stands half a tick off the
    // detector's ticks, so each `ticks` call below sees exactly one tick per step.
    void watch(int& runs) {
        ring->ringPointer().whenHandSettles([&runs] { ++runs; });
        advance(0.008);
    }
    // `count` ticks of the detector, the pointer moving `step` points right before each.
    void ticks(int count, double step) {
        for (int i = 0; i < count; ++i) {
            pointerAt({desktop().pointer().x + step, desktop().pointer().y});
            advance(0.016);
        }
    }
};

// This test verifies when the step runs: at the first still tick, at the latest 0.25 s after the
// start, never while a reveal is held (the limit counting from its end), never once the ring is
// hidden, and only for the newest detector.
TEST_F(Recenter, TheStepRunsWhenTheHandSettles) {
    int runs = 0;
    watch(runs);
    ticks(1, 0);
    EXPECT_EQ(runs, 1);  // a still hand settles at the first tick
    ticks(10, 0);
    EXPECT_EQ(runs, 1);

    runs = 0;
    watch(runs);
    ticks(15, 10);
    EXPECT_EQ(runs, 0);
    ticks(1, 10);
    EXPECT_EQ(runs, 1);  // a hand that keeps moving still settles 0.25 s after the start

    runs = 0;
    ring->stateForTesting().quickSwipeHang = platform::Uuid::random();
    watch(runs);
    ticks(60, 0);
    EXPECT_EQ(runs, 0);
    ring->stateForTesting().quickSwipeHang.reset();
    ticks(15, 10);
    EXPECT_EQ(runs, 0);
    ticks(1, 10);
    EXPECT_EQ(runs, 1);

    runs = 0;
    watch(runs);
    ring->setVisible(false);
    ticks(60, 0);
    EXPECT_EQ(runs, 0);
    ring->setVisible(true);

    int older = 0, newer = 0;
    watch(older);
    watch(newer);
    ticks(3, 0);
    EXPECT_EQ(older, 0);
    EXPECT_EQ(newer, 1);
}

// This test verifies the late move without animation: the panel centres on the pointer, but near
// a screen edge it sticks out only by its spare margin, and the trigger engine learns the frame.
TEST_F(Recenter, TheLateMoveKeepsTheRingOnScreen) {
    // A panel with a margin to spare around the ring's reach, as the ring's panel has.
    ring->panel()->setFrame({400, 200, 600, 600}, false);
    const platform::Rect visible = platform::Screen::screens().front().visibleFrame;
    const double reach = ring->ringGeometry().onScreenRadius().first;
    ASSERT_LT(reach, 300);
    pointerAt({visible.maxX() - 5, visible.midY()});
    ring->ringPointer().recenterPanelAtCursor(false);
    const platform::Rect frame = ring->panel()->frame();
    EXPECT_EQ(frame.size, platform::Size(600, 600));
    EXPECT_NEAR(frame.maxX(), visible.maxX() + (300 - reach), 1e-9);
    EXPECT_NEAR(frame.midX() + reach, visible.maxX(), 1e-9);
    EXPECT_NEAR(frame.midY(), visible.midY(), 1e-9);
    // Outside arrange mode the panel's headroom does not count as ring.
    const double inset = ring->arrangeMode().arrangeHeadroomInset();
    EXPECT_EQ(engine.menuHitFrame(), frame.insetBy(inset, inset));
    char line[160];
    std::snprintf(line, sizeof line,
                  "[PANELPOS] late move (unanimated): was=(400,200) → (%.0f,%.0f)", frame.minX(),
                  frame.minY());
    EXPECT_EQ(logged("[PANELPOS]").back(), line);
}

// This test verifies the animated move: the content's kick against a move shorter than a point,
// gone on the next turn; the panel gliding for 0.13 s; and the side windows shown after it.
TEST_F(Recenter, TheAnimatedMoveKicksAndGlides) {
    editConfig([](RadialConfig& c) {
        c.showLegend = true;
        c.showToggles = true;
    });
    const auto shown = [&](LegendWindowController& w) {
        return w.panel() && w.panel()->isVisible();
    };
    ring->legendWindow().hide();
    ring->togglesWindow().hide();
    pointerAt({hub().x + 0.5, hub().y});
    ring->ringPointer().recenterPanelAtCursor(true);
    EXPECT_NEAR(model->recenterKick.peek().width, -0.5 * 0.22, 1e-9);
    EXPECT_NEAR(model->recenterKick.peek().height, 0, 1e-9);
    runUntilIdle();
    EXPECT_EQ(model->recenterKick.peek(), platform::Size{});
    EXPECT_NE(logged("[PANELPOS] late move (animated)").size(), 0u);
    advance(0.2);
    EXPECT_TRUE(shown(ring->legendWindow()));

    // A long move: the kick is at most 24 points, and the frame arrives after the glide.
    ring->legendWindow().hide();
    ring->togglesWindow().hide();
    pointerAt({hub().x + 300.5, hub().y});
    ring->ringPointer().recenterPanelAtCursor(true);
    const platform::Size kick = model->recenterKick.peek();
    EXPECT_NEAR(std::hypot(kick.width, kick.height), 24, 1e-9);
    const platform::Rect start = ring->panel()->frame();
    advance(0.06);
    EXPECT_GT(ring->panel()->frame().minX(), start.minX());
    EXPECT_FALSE(shown(ring->legendWindow()));
    advance(0.08);
    EXPECT_NEAR(ring->panel()->frame().midX(), hub().x + 300.5, 1e-9);
    EXPECT_TRUE(shown(ring->legendWindow()));
    EXPECT_TRUE(shown(ring->togglesWindow()));
}

}  // namespace
}  // namespace kestramond
