#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Kestramond/hand/RingHand.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/triggers/TouchMonitor.h"
#include "tests/app/menu/OpenRingFixture.h"

namespace kestramond {
namespace {

class Glide : public testing::OpenRingFixture {
protected:
    void SetUp() override {
        OpenRingFixture::SetUp();
        openOn({layer("A", pills(6))});
        ring->panel()->orderFront();
    }
    void TearDown() override {
        TouchMonitor::fingersDown = 0;
        OpenRingFixture::TearDown();
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) advance(1.0 / 120);
    }
};

// This test verifies the hand taking a glide over: the hand's own motion toward the point (y of
// the event deltas pointing down) adds up tick by tick; at 10 pt the glide stops moving the
// pointer and lands on that same tick, its hover at the real pointer.
TEST_F(Glide, TheHandTakesTheGlideOverAtTenPoints) {
    pointerAt({hub().x - 200, hub().y});
    ring->ringPointer().animateCursorRecenter({200, 0}, 0.07, 0.17, std::nullopt, false, hub(),
                                              false, "test");
    EXPECT_TRUE(ring->model()->hubXArmingSuppressed);
    ticks(8);  // past the preroll
    const std::size_t landedBefore = logged("glide LANDED").size();
    ASSERT_EQ(landedBefore, 0u);
    for (int i = 0; i < 2; ++i) {
        {
            std::lock_guard guard(engine.glideHandLock);
            engine.glideHandSum = {6, 0};
        }
        ticks(1);
    }
    const auto taken = logged("[MTRACK] glide TAKEN OVER");
    ASSERT_EQ(taken.size(), 1u);
    EXPECT_TRUE(
        taken[0].starts_with("[MTRACK] glide TAKEN OVER by the hand — 12 pt of its own "
                             "toward the hub, tick "))
        << taken[0];
    EXPECT_EQ(logged("glide LANDED").size(), 1u) << "it lands on the same tick";
    EXPECT_FALSE(ring->ringPointer().isRecenterGliding());
    advance(0.7);
    EXPECT_FALSE(ring->model()->hubXArmingSuppressed) << "armed again 0.6 s after the landing";
}

// This test verifies a glide that yields: the caught finger moving back lands the glide at once.
TEST_F(Glide, AGlideYieldsToTheCaughtFinger) {
    pointerAt({hub().x - 200, hub().y});
    ring->ringPointer().animateCursorRecenter({200, 0}, 0.07, 0.17, std::nullopt, false,
                                              std::nullopt, false, "test");
    ticks(8);
    ring->ringPointer().glideYieldsToHandForTesting() = true;
    ticks(1);
    const auto yields = logged("[MTRACK] glide YIELDS");
    ASSERT_EQ(yields.size(), 1u);
    EXPECT_TRUE(yields[0].starts_with("[MTRACK] glide YIELDS — the caught finger moved back, "));
    EXPECT_FALSE(ring->ringPointer().glideYieldsToHand());
    EXPECT_EQ(logged("glide LANDED").size(), 1u);
}

// This test verifies the single teleport's line: it names the fingers on the trackpad.
TEST_F(Glide, ASingleTeleportNamesTheFingersDown) {
    editConfig([](RadialConfig& config) { config.recenterWarps = 1; });
    pointerAt({hub().x - 100, hub().y});
    TouchMonitor::fingersDown = 3;
    ring->ringPointer().animateCursorRecenter({100, 0}, 0.07, 0.17, std::nullopt, false,
                                              std::nullopt, false, "test");
    const auto lines = logged("[MTRACK] single teleport");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(lines[0].ends_with(" fingers=3")) << lines[0];
}

// This test verifies a drawn flight cut by the hand: moving the real pointer off the hub beyond
// its dead zone stops the flight at once; no landing hover runs.
TEST_F(Glide, ADrawnFlightIsCutWhenTheHandMovesOffTheHub) {
    pointerAt(hub());
    const int hovers = ring->ringHand().hoverCallsForTesting();
    ring->ringPointer().animateCursorRecenter({200, 0}, 0.07, 0.17, std::nullopt, true,
                                              std::nullopt, false, "test");
    ticks(8);
    pointerAt({hub().x + 60, hub().y});
    ticks(1);
    const auto cut = logged("[DRAWNFLIGHT]");
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_TRUE(cut[0].find("pt from the hub (dead zone 36) → picture cut, arrow back") !=
                std::string::npos)
        << cut[0];
    EXPECT_FALSE(ring->ringPointer().drawnFlight());
    ticks(30);
    EXPECT_EQ(logged("glide LANDED").size(), 0u);
    EXPECT_EQ(ring->ringHand().hoverCallsForTesting(), hovers);
}

}  // namespace
}  // namespace kestramond
