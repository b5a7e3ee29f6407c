// Firm presses: the pressure drives the press depth on the hard-press pill under the hand, and the
// step into the deep stage fires it once.

#include <gtest/gtest.h>

#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/session/WindowPicker.h"
#include "OpenRingFixture.h"
#include "Platform/appkit/Window.h"
#include "tests/app/windows/CensusDesktop.h"

namespace kestramond {
namespace {

using PressAt = RingHand::PressTarget;

class Pressure : public testing::OpenRingFixture {
protected:
    static SliceConfig firm(std::string label) {
        SliceConfig p = pill(std::move(label));
        p.hardPress = true;
        return p;
    }
    // Commits that reached the gate's checks.
    std::size_t fires() { return logged("[ALT-DOORS] fire '").size(); }
};

// This test verifies the depth and the deep press: stage 1 sets the depth to the force, stage 2 to
// full and fires once; holding stage 2 fires nothing more, each new step into it fires again.
TEST_F(Pressure, DepthAndDeepPress) {
    openOn({layer("A", {pill("a"), firm("F"), firm("G")})});
    model->hoveredSlice = 1;
    ring->ringHand().handlePressure(1, 0.4);
    EXPECT_EQ(model->pressIndex.peek(), 1);
    EXPECT_FALSE(model->pressIsSatellite.peek());
    EXPECT_DOUBLE_EQ(model->pressDepth.peek(), 0.4);
    ring->ringHand().handlePressure(1, 0.402);
    EXPECT_DOUBLE_EQ(model->pressDepth.peek(), 0.4) << "noise under 0.005 is not written";
    ring->ringHand().handlePressure(2, 0.1);
    EXPECT_EQ(model->pressDepth.peek(), 1);
    ring->ringHand().handlePressure(2, 0.3);
    EXPECT_EQ(fires(), 1u);
    // The firm press passed the hard-press gate and fired, marked on its seat.
    EXPECT_TRUE(ring->ringFiring().sessionCommitted());
    EXPECT_TRUE(logged("[PRESS] 'F' refused").empty());
    EXPECT_EQ(model->firedPill.peek(), (FiredPill{PillSurface::root, 1}));
    // A new session on the same ring.
    ring->ringFiring().sessionCommittedForTesting() = false;
    ring->setVisible(true);
    model->hoveredSlice = 1;
    ring->ringHand().handlePressure(1, 0.9);
    ring->ringHand().handlePressure(2, 0.9);
    EXPECT_EQ(fires(), 2u);
    ring->ringFiring().sessionCommittedForTesting() = false;
    ring->setVisible(true);
    model->hoveredSlice = 1;

    // Moving to another hard-press pill at stage 1 moves the press without clearing the depth.
    ring->ringHand().handlePressure(1, 0.6);
    model->hoveredSlice = 2;
    ring->ringHand().handlePressure(1, 0.6);
    EXPECT_EQ(model->pressIndex.peek(), 2);
    EXPECT_DOUBLE_EQ(model->pressDepth.peek(), 0.6);
    // Stage 0 clears both; a negative force counts as none.
    ring->ringHand().handlePressure(0, 0);
    EXPECT_FALSE(model->pressIndex.peek());
    EXPECT_EQ(model->pressDepth.peek(), 0);
    ring->ringHand().handlePressure(1, -1);
    EXPECT_EQ(model->pressDepth.peek(), 0);
    EXPECT_EQ(logged("[PRESS] deep").size(), 2u);
    EXPECT_EQ(logged("[PRESS] stage").front(), "[PRESS] stage 0 → 1");
}

// This test verifies the target: a marked hovered petal (its alternate when the alternates show),
// else the marked hovered root pill; an unmarked petal falls through to the root pill.
TEST_F(Pressure, Targets) {
    openOn({layer("A", {pill("a"), firm("F")})});
    EXPECT_FALSE(ring->ringHand().resolvedHardPressTarget());
    model->hoveredSlice = 1;
    model->satelliteParent = 1;
    SliceConfig plainWithFirmAlt = pill("p");
    plainWithFirmAlt.altActionBox = std::vector<SliceConfig>{firm("alt")};
    model->satelliteSlices = std::vector<SliceConfig>{plainWithFirmAlt, firm("s")};
    model->satelliteHovered = 0;
    EXPECT_EQ(ring->ringHand().resolvedHardPressTarget(), (PressAt{1, false})) << "unmarked petal";
    model->altLayerActive = true;
    EXPECT_EQ(ring->ringHand().resolvedHardPressTarget(), (PressAt{0, true}))
        << "its marked alternate";
    model->satelliteHovered = 1;
    EXPECT_EQ(ring->ringHand().resolvedHardPressTarget(), (PressAt{1, true}));
    model->satelliteHovered = 7;
    EXPECT_EQ(ring->ringHand().resolvedHardPressTarget(), (PressAt{1, false}));
    model->hoveredSlice = 0;
    EXPECT_FALSE(ring->ringHand().resolvedHardPressTarget());
}

// This test verifies the quiet cases: a launch pill with window petals fires without the echo;
// hidden or committed, pressure only moves the remembered stage; a deep press with no target is
// only logged.
TEST_F(Pressure, QuietCases) {
    SliceConfig safari = firm("Safari");
    safari.actionType = "launch";
    safari.bundleId = "com.apple.Safari";
    testing::censusPetals(desktop(), ax(), safari, {"Start", "Docs"});
    openOn({layer("A", {safari, pill("b")})});
    model->hoveredSlice = 0;
    ring->ringHand().handlePressure(2, 0);
    EXPECT_EQ(fires(), 1u);
    EXPECT_FALSE(model->firedPill.peek());
    EXPECT_FALSE(ring->ringFiring().sessionCommitted()) << "the windows open instead";

    ring->setVisible(false);
    ring->ringHand().handlePressure(1, 0.5);
    EXPECT_EQ(ring->ringHand().lastPressureStage(), 1);
    ring->setVisible(true);
    ring->ringFiring().sessionCommittedForTesting() = true;
    ring->ringHand().handlePressure(2, 0.5);
    EXPECT_EQ(fires(), 1u);
    EXPECT_EQ(ring->ringHand().lastPressureStage(), 2);
    ring->ringFiring().sessionCommittedForTesting() = false;

    model->hoveredSlice = 2;  // past the two window petals now shown
    ring->ringHand().handlePressure(0, 0);
    StandInCalls::clear();
    ring->ringHand().handlePressure(2, 1);
    EXPECT_EQ(fires(), 1u) << "no target: nothing more fires";
    EXPECT_EQ(logged("[PRESS] deep press (stage 2)").size(), 2u);
}

}  // namespace
}  // namespace kestramond
