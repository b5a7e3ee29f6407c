// Petal hover on scripted paths: a centred bloom's hover follows the petal under the hand; ring-2
// petals drill a nested folder on a slow outward pass, clear their hover back inside the petal
// ring, close on the retreat inside the root ring, and cancel a petal's charge.

#include <gtest/gtest.h>

#include "HoverFixture.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/view/RingMetrics.h"
#include "KestramondCore/layout/SatelliteGeometry.h"

namespace kestramond {
namespace {

class PetalHover : public testing::HoverFixture {
protected:
    // Root pill 2 (at 0°) open with `petals`, in a panel wide enough for ring-2 petals.
    void openBloom(std::vector<SliceConfig> petals, const std::string& style = "satellite") {
        editConfig([style](RadialConfig& c) { c.submenuStyle = style; });
        std::vector<SliceConfig> rows = pills(8);
        rows[2] = folder("F");
        open(rows);
        ring->panel()->setFrame({350, 150, 700, 700}, false);
        model->satelliteParent = 2;
        model->fanOpen = true;
        model->satelliteSlices = std::move(petals);
    }
    double orbit2() const { return 2 * orbit(); }
    // The ring-2 angle of petal `k` of `n` around the folder at 0°.
    double petalDeg(int k, int n) const {
        const double step = SatelliteGeometry::stepDegrees(orbit2(), RingMetrics::rootChord8());
        return -step * (n - 1) / 2 + step * k;
    }
};

// This test verifies the centred bloom: the petal hover is what `petalUnder` finds on every move,
// with the petal's hover cue, and none between petals.
TEST_F(PetalHover, CentredHoverFollowsThePetalUnderTheHand) {
    openBloom(pills(3, "s"), "centered");
    for (int k = 0; k < 3; ++k) {
        const std::optional<Point> at =
            ring->ringFolders().satellitePillScreenPoint(k, std::nullopt, std::nullopt);
        ASSERT_TRUE(at) << k;
        move(*at);
        const std::optional<Point> local = ring->ringHand().viewPoint(*at);
        ASSERT_TRUE(local);
        const std::optional<int> under =
            ring->ringFolders().petalUnder(*local, ring->ringGeometry().ringFrame()->frameCenter,
                                           orbit(), look().pillSize, 8, false);
        EXPECT_EQ(model->satelliteHovered.peek(), under) << k;
        EXPECT_TRUE(under.has_value()) << k;
    }
    // Far from every petal, inside the ring: nothing.
    move(at(seat(6), 80));
    EXPECT_EQ(model->satelliteHovered.peek(), std::nullopt);
}

// This test verifies the nested folder's slow pass-through on ring-2 petals: outward beyond
// orbit2 + 0.9 × hit radius closes the satellite as drilling and enters the folder; a sideways
// exit only logs.
TEST_F(PetalHover, NestedFolderPassThrough) {
    for (const bool sideways : {false, true}) {
        SCOPED_TRACE(sideways ? "sideways" : "outward");
        std::vector<SliceConfig> petals = pills(3, "s");
        petals[1] = folder("nested");
        openBloom(petals);
        StandInCalls::clear();
        const double deg = petalDeg(1, 3);
        glide(at(deg, orbit2() - 30), at(deg, orbit2()), 3, 0.03);
        ASSERT_EQ(model->satelliteHovered.peek(), 1) << allLines();
        ASSERT_EQ(ring->ringHand().satTransitPetal(), 1);
        if (sideways) {
            move(at(deg + 14, orbit2() + 6), 0.05);
            EXPECT_EQ(logged("[SAT-PASS] sideways exit off nested folder 1").size(), 1u)
                << allLines();
        } else {
            move(at(deg, orbit2() + hitR() + 2), 0.05);
            EXPECT_EQ(logged("[SATELLITE] close: drilling (app) from "
                             "handlePanelHoverBody(screenPoint:)")
                          .size(),
                      1u);
            EXPECT_EQ(logged("[SUBMENU] enterSubmenu label='nested'").size(), 1u);
        }
        EXPECT_FALSE(ring->ringHand().satTransitPetal());
        ring->dismiss(false, "test");
    }
}

// This test verifies the way back: inside orbit2 − hit radius the petal hover clears with its
// line, inside orbit − hit radius with no momentum the satellite closes as retreated; with the
// drill's momentum still on only the hover is cleared.
TEST_F(PetalHover, ReturnClearsThenRetreatCloses) {
    for (const bool momentum : {false, true}) {
        SCOPED_TRACE(momentum ? "momentum" : "no momentum");
        openBloom(pills(3, "s"));
        StandInCalls::clear();
        const auto retreats = [this] {
            return logged(
                       "[SATELLITE] close: retreatedInsideRing (user) from "
                       "handlePanelHoverBody(screenPoint:)")
                .size();
        };
        const std::size_t before = retreats();
        const double deg = petalDeg(1, 3);
        move(at(deg, orbit2()), 0.05);
        ASSERT_EQ(model->satelliteHovered.peek(), 1);
        move(at(deg, orbit2() - hitR() - 1), 0.05);
        EXPECT_EQ(model->satelliteHovered.peek(), std::nullopt);
        EXPECT_EQ(retreats(), before);
        if (momentum) ring->ringHand().pickerForTesting().lastFlickDrill = clock().uptime();
        model->hoveredSlice = 4;
        move(at(deg, orbit() - hitR() - 2), 0.01);
        EXPECT_EQ(retreats() - before, momentum ? 0u : 1u);
        if (momentum) {
            EXPECT_EQ(model->hoveredSlice.peek(), std::nullopt) << "only the hover is cleared";
        }
        ring->dismiss(false, "test");
    }
    EXPECT_EQ(logged("[SAT-HOVER] nil (returned inside ring)").size(), 2u);
}

// This test verifies a petal's arm fill: an outward exit off a leaf petal begins the charge, and
// a hand that falls back more than 8 points below its start cancels it with the radius.
TEST_F(PetalHover, PetalChargeCancelled) {
    stage(TriggerStage::swipePast);
    openBloom(pills(3, "s"));
    const double deg = petalDeg(0, 3);
    glide(at(deg, orbit2() - 20), at(deg, orbit2()), 2, 0.03);
    const double exitR = orbit2() + hitR() + 2;
    move(at(deg, exitR), 0.03);
    EXPECT_EQ(model->armFillIndex.peek(), 0);
    EXPECT_TRUE(model->armFillIsSatellite.peek());
    EXPECT_EQ(logged("[ARM-FILL] begin petal 0").size(), 1u) << allLines();
    // Sideways along the ring, off the petal, falling back inside the start.
    move(at(deg - 12, exitR - 10), 0.03);
    EXPECT_EQ(model->armFillIndex.peek(), std::nullopt);
    ASSERT_EQ(logged("[ARM-FILL] cancel petal (r=").size(), 1u);
}

}  // namespace
}  // namespace kestramond
