// Root pill hover on scripted paths: the precise circle and its dead zone, the wedge's slow
// pass-through drill and arm fill, a tether re-aimed or stealing a folder's gesture, and another
// pill's touch closing an open bloom.

#include <gtest/gtest.h>

#include "HoverFixture.h"
#include "Kestramond/config/SettingsEnums.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/StandInCalls.h"

namespace kestramond {
namespace {

class RootHover : public testing::HoverFixture {};

// This test verifies the precise circle: exactly on a pill's hit circle lights it (with its
// contact), a hair beyond is the dead zone that clears it with its line.
TEST_F(RootHover, PreciseCircleAndDeadZone) {
    open(pills(8));
    const Point centre = at(seat(2), orbit());
    move({centre.x, centre.y + hitR()});
    EXPECT_EQ(model->hoveredSlice.peek(), 2);
    EXPECT_EQ(model->hoveredPillContact.peek(), 2);
    EXPECT_EQ(logged("[HOVER] PILL"),
              std::vector<std::string>{"[HOVER] PILL 2 — setting hovered (was nil)"});
    move({centre.x, centre.y + hitR() + 0.01});
    EXPECT_EQ(model->hoveredSlice.peek(), std::nullopt);
    ASSERT_EQ(logged("[HOVER] dead-zone").size(), 1u);
    EXPECT_TRUE(logged("[HOVER] dead-zone")[0].starts_with(
        "[HOVER] dead-zone — clearing hovered (was 2) hubD="));
}

// This test verifies the slow pass-through off a folder in the wedge style: outward past the far
// edge (orbit + 0.9 × hit radius) drills, an outward exit short of it or a sideways exit does not.
TEST_F(RootHover, FolderDrillsOnlyBeyondTheFarEdgeAndOutward) {
    style(SelectionStyle::wedge);
    struct Case {
        const char* name;
        double exitAt;  // radius of the move that leaves the pill
        bool sideways;
        const char* line;
        bool drills;
    };
    const Case cases[] = {
        {"outward beyond the far edge", orbit() + hitR() + 3, false, nullptr, true},
        {"outward short of the far edge", 0, false, "[TRANSIT] exit off folder 2 at r=", false},
        {"sideways", 0, true, "[TRANSIT] sideways exit off folder 2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SliceConfig> rows = pills(8);
        rows[2] = folder("F");
        // A folder drilled by the previous case armed the hub gate; each case starts afresh.
        ring->ringFolders().submenuPathForTesting().clear();
        ring->ringHand().awaitingHubReentryForTesting() = false;
        open(rows);
        const std::size_t drilledBefore = logged("[FLICK-DRILL] slow pass-through").size();
        glide(at(seat(2), 50), at(seat(2), orbit()), 4, 0.03);
        ASSERT_EQ(ring->ringHand().slowTransitPill(), 2);
        if (c.sideways) {
            // Along the ring, out of the circle but still in its wedge, a little outward.
            glide(at(seat(2), orbit()), at(seat(2) + 19, orbit() + hitR()), 6, 0.03);
        } else if (c.exitAt > 0) {
            move(at(seat(2), c.exitAt), 0.05);
        } else {
            // Outward (39° off the spoke) just out of the circle, 140 points from the hub:
            // inside the far edge.
            move(at(seat(2) + 10, 140), 0.05);
        }
        EXPECT_FALSE(ring->ringHand().slowTransitPill());
        EXPECT_EQ(logged("[FLICK-DRILL] slow pass-through → enter 'F'").size() - drilledBefore,
                  c.drills ? 1u : 0u);
        if (c.line) {
            ASSERT_EQ(logged(c.line).size(), 1u);
        }
        ring->dismiss(false, "test");
    }
}

// This test verifies the arm fill on a leaf: an outward exit begins the charge, 34 points of
// further outward travel arm the pill, a wedge moved to another pill cancels it; without the fill
// the same exit arms at once; a pill that may not arm says so.
TEST_F(RootHover, ArmFillChargesOver34PointsOfOutwardTravel) {
    style(SelectionStyle::wedge);
    stage(TriggerStage::swipePast);
    open(pills(8));
    const double exitR = orbit() + hitR() + 2;
    glide(at(seat(2), 50), at(seat(2), orbit()), 4, 0.03);
    move(at(seat(2), exitR), 0.03);
    EXPECT_EQ(model->armFillIndex.peek(), 2);
    EXPECT_EQ(model->armFillProgress.peek(), 0);
    EXPECT_EQ(logged("[ARM-FILL] begin pill 2").size(), 1u);
    move(at(seat(2), exitR + 5), 0.03);
    EXPECT_NEAR(model->armFillProgress.peek(), 5.0 / 34, 1e-9);
    // The arc is crossed sideways on the way (an outward crossing would commit the pill); the
    // charge goes on, still in pill 2's wedge.
    move(at(seat(2) + 8, exitR + 10), 0.03);
    EXPECT_EQ(logged("[CROSSING] root wedge through the line SIDEWAYS").size(), 1u);
    move(at(seat(2) + 8, exitR + 17), 0.03);
    EXPECT_NEAR(model->armFillProgress.peek(), 0.5, 1e-9);
    EXPECT_EQ(logged("[FLICK-SELECT] sticky 2 ").size(), 0u);
    move(at(seat(2) + 8, exitR + 35), 0.03);
    EXPECT_EQ(logged("[FLICK-SELECT] sticky 2 ").size(), 1u);
    EXPECT_EQ(ring->ringHand().stickyFlickSelection(), 2);
    EXPECT_EQ(model->armFillIndex.peek(), std::nullopt) << "the charge landed";
    ring->ringHand().clearSticky();

    // A new charge, then the wedge moves on to pill 3.
    glide(at(seat(2), exitR + 34), at(seat(2), orbit()), 4, 0.03);
    move(at(seat(2), exitR), 0.03);
    ASSERT_EQ(model->armFillIndex.peek(), 2);
    move(at(seat(3), exitR), 0.03);
    EXPECT_EQ(model->armFillIndex.peek(), std::nullopt);
    ASSERT_EQ(logged("[ARM-FILL] cancel (wedge 3").size(), 1u);

    // Without the fill the exit arms at once.
    editConfig([](RadialConfig& c) { c.armFillEnabled = false; });
    glide(at(seat(5), 50), at(seat(5), orbit()), 4, 0.03);
    move(at(seat(5), exitR), 0.03);
    EXPECT_EQ(logged("[FLICK-SELECT] sticky 5 ").size(), 1u);
    ring->ringHand().clearSticky();

    // A pill that answers clicks only arms nothing.
    std::vector<SliceConfig> rows = pills(8);
    rows[6].clickOnly = true;
    ring->setEffectiveLayers({layer("A", rows)});
    ring->stateForTesting().currentLayerID = ring->effectiveLayers()[0].id;
    glide(at(seat(6), 50), at(seat(6), orbit()), 4, 0.03);
    move(at(seat(6), exitR), 0.03);
    EXPECT_EQ(logged("[ARM-FILL] pill 6 not armable — no charge").size(), 1u);
    EXPECT_EQ(logged("[FLICK-SELECT] sticky 6 ").size(), 0u);
}

// This test verifies a tether under the fluid border: the hand on another leaf re-aims the tether
// there, on a folder going outward opens that folder's bloom, back on the origin cuts it; in the
// gap between the hover stays on the tether's pill.
TEST_F(RootHover, TetherReselection) {
    editConfig([](RadialConfig& c) { c.researchReselection = true; });
    struct Case {
        const char* name;
        int onto;
        const char* recorded;
        const char* line;
    };
    const Case cases[] = {
        {"onto a leaf", 3, "[FLICK-SELECT] sticky 3 'p3'", "[RESELECT] tether 3"},
        {"onto a folder, outward", 1, "[SUBMENU] enterSubmenu label='F'",
         "[RESELECT] tether → bloom 1 opens (fluid)"},
        {"back onto the origin", 2, nullptr,
         "[FLICK-SELECT] returned to origin pill → goo reabsorbed (cut), menu stays"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<SliceConfig> rows = pills(8);
        rows[1] = folder("F");
        // A folder drilled by the previous case armed the hub gate; each case starts afresh.
        ring->ringFolders().submenuPathForTesting().clear();
        ring->ringHand().awaitingHubReentryForTesting() = false;
        open(rows);
        move(at(seat(2), orbit()));
        ring->ringHand().stickyFlickSelectionForTesting() = 2;
        ring->ringHand().tetherForTesting().originIndex = 2;
        model->stickySelection = 2;
        StandInCalls::clear();
        const std::size_t before = logged(c.line).size();
        const std::size_t recordedBefore = c.recorded ? logged(c.recorded).size() : 0;
        // Off the origin into the gap (the hover stays), then onto the pill going outward.
        const double gap = c.onto < 2 ? seat(2) - 22 : seat(2) + 22;
        move(at(gap, orbit() - 25), 0.1);
        EXPECT_EQ(model->hoveredSlice.peek(), 2);
        move(at(seat(c.onto), orbit() + 5), 0.02);
        if (c.recorded) {
            EXPECT_EQ(logged(c.recorded).size() - recordedBefore, 1u) << allLines();
        }
        EXPECT_EQ(logged(c.line).size() - before, 1u) << allLines();
        if (c.onto != 3) {
            EXPECT_FALSE(ring->ringHand().stickyFlickSelection());
        }
        ring->dismiss(false, "test");
    }
}

// This test verifies that touching a root pill while another pill's bloom is open closes that
// bloom as touched; the folder's own pill does not.
TEST_F(RootHover, TouchingAnotherPillClosesTheBloom) {
    std::vector<SliceConfig> rows = pills(8);
    rows[0] = folder("F");
    open(rows);
    model->satelliteParent = 0;
    model->fanOpen = false;  // drawn closed: the root pills own the move
    style(SelectionStyle::wedge);
    move(at(seat(0), orbit()));
    const std::string touched =
        "[SATELLITE] close: touchedAnotherPill (user) from handlePanelHoverBody(screenPoint:)";
    EXPECT_EQ(logged(touched).size(), 0u);
    move(at(seat(4), orbit()));
    EXPECT_EQ(logged(touched).size(), 1u);
    EXPECT_EQ(logged("[SATELLITE] close — root pill 4 touched").size(), 1u);
}

// This test verifies the wedge's memories: a pill whose tether was just cut is not hovered again
// beyond arm reach and is forgotten once the wedge points elsewhere; a pill waiting for a fresh
// touch is released on entering its circle; a folder's re-drill suppression lifts at the first
// exit of a transit.
TEST_F(RootHover, WedgeMemories) {
    style(SelectionStyle::wedge);
    editConfig([](RadialConfig& c) { c.armReach = 120; });
    std::vector<SliceConfig> rows = pills(8);
    open(rows);
    ring->ringHand().suppressReArmIndexForTesting() = 2;
    move(at(seat(2), 130));
    EXPECT_EQ(model->hoveredSlice.peek(), std::nullopt) << "beyond arm reach";
    move(at(seat(2), 100));
    EXPECT_EQ(model->hoveredSlice.peek(), 2) << "within reach it may be hovered";
    move(at(seat(3), 100));
    EXPECT_FALSE(ring->ringHand().suppressReArmIndex());

    ring->ringHand().awaitingFreshContactIDForTesting() = rows[4].id;
    // In the pill's wedge, beside its circle.
    move(at(seat(4) + 20, orbit()));
    EXPECT_EQ(model->hoveredSlice.peek(), 4);
    EXPECT_TRUE(ring->ringHand().awaitingFreshContactID()) << "the wedge alone is no touch";
    ring->ringHand().hoverForTesting().suppressReDrillID = rows[1].id;
    move(at(seat(4), orbit()));
    EXPECT_FALSE(ring->ringHand().awaitingFreshContactID());
    EXPECT_EQ(logged("[EDIT] fresh touch on the pill — it may fire again").size(), 1u);
    EXPECT_TRUE(ring->ringHand().hover().suppressReDrillID);
    move(at(seat(4) + 20, orbit()));
    EXPECT_FALSE(ring->ringHand().hover().suppressReDrillID);
    EXPECT_EQ(logged("[SATELLITE] re-drill suppression lifted — stepped off pill 4 "
                     "(outward=false)")
                  .size(),
              1u);
}

// This test verifies a ring with no pills: every hover cleared and a running confirm hold
// cancelled.
TEST_F(RootHover, EmptyRingClearsHoverAndHold) {
    open({});
    model->hoveredSlice = 1;
    model->confirmingSlice = 1;
    StandInCalls::clear();
    move(at(seat(2), 100));
    EXPECT_EQ(model->hoveredSlice.peek(), std::nullopt);
    EXPECT_FALSE(model->confirmingSlice.peek()) << "the hold is cancelled";
}

}  // namespace
}  // namespace kestramond
