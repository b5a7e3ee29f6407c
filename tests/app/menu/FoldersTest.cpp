// Folders on the open ring: the form a folder opens in, a drilled level and going back, the
// strip, the compass's switch style, the pointer after a drill, the root hit, the petals' faces
// and the drill's momentum.

#include <gtest/gtest.h>

#include <algorithm>

#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/strips/FolderStripController.h"
#include "Kestramond/strips/FolderStripModel.h"
#include "Kestramond/windows/ZonePanel.h"
#include "KestramondCore/input/Separation.h"
#include "KestramondCore/layout/FolderClose.h"
#include "OpenRingFixture.h"
#include "Platform/sim/Desktop.h"
#include "Platform/ui/ControlTypes.h"

namespace kestramond {
namespace {

class Folders : public testing::OpenRingFixture {
protected:
    static SliceConfig folder(std::string label, std::vector<SliceConfig> kids) {
        SliceConfig f = pill(std::move(label));
        f.actionType = "submenu";
        f.children = std::move(kids);
        return f;
    }
    // Eight root pills with folder F (three children) at seat 1.
    SliceConfig openWithFolder(FolderOpenStyle openAs = FolderOpenStyle::submenu) {
        SliceConfig f = folder("F", pills(3, "k"));
        f.openAs = openAs;
        std::vector<SliceConfig> rows = pills(8);
        rows[1] = f;
        openOn({layer("A", rows)});
        StandInCalls::clear();
        return f;
    }
    static void style(const std::string& submenuStyle) {
        editConfig([&](RadialConfig& c) { c.submenuStyle = submenuStyle; });
    }
};

// This test verifies the form a folder opens in: a bloom only in the satellite and centred styles,
// at the root level, for a folder on the ring, and for a "menu" folder only in arrange mode; every
// other open drills, pushing the folder and showing its children.
TEST_F(Folders, FormTable) {
    struct Case {
        const char* style;
        FolderOpenStyle openAs;
        bool arranging;
        bool insideADrill;
        bool blooms;
    };
    const Case cases[] = {
        {"drill", FolderOpenStyle::submenu, false, false, false},
        {"satellite", FolderOpenStyle::submenu, false, false, true},
        {"centered", FolderOpenStyle::submenu, false, false, true},
        {"centered", FolderOpenStyle::menu, false, false, false},
        {"centered", FolderOpenStyle::menu, true, false, true},
        {"satellite", FolderOpenStyle::submenu, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.style) + (c.arranging ? " arranging" : "") +
                     (c.insideADrill ? " inside a drill" : ""));
        style(c.style);
        const SliceConfig f = openWithFolder(c.openAs);
        model->editArrangeMode = c.arranging;
        if (c.insideADrill) {
            ring->ringFolders().submenuPathForTesting() = {folder("Outer", {f, pill("o")})};
            ring->ringComposition().refreshModelForCurrentSlices(true);
        }
        const std::size_t depth = ring->ringFolders().submenuPath().size();
        ring->ringFolders().enterSubmenu(f, false);
        if (c.blooms) {
            EXPECT_EQ(model->satelliteParent.peek(), 1);
            EXPECT_TRUE(model->fanOpen.peek());
            // The petals' free seats carry add seats.
            const std::vector<SliceConfig>& petals = model->satelliteSlices.peek();
            EXPECT_EQ(std::count_if(petals.begin(), petals.end(),
                                    [](const SliceConfig& p) { return !p.isFabricated; }),
                      3);
            EXPECT_EQ(ring->ringFolders().submenuPath().size(), depth);
        } else {
            EXPECT_FALSE(model->satelliteParent.peek());
            ASSERT_EQ(ring->ringFolders().submenuPath().size(), depth + 1);
            EXPECT_EQ(ring->ringFolders().submenuPath().back().id, f.id);
            ASSERT_EQ(model->slices.peek().size(), 3u);
            EXPECT_EQ(model->slices.peek()[0].label, "k0");
            EXPECT_EQ(model->emergeKind.peek(), KestramondModel::EmergeKind::drill);
            EXPECT_EQ(logged("[SUBMENU] enterSubmenu").back(),
                      "[SUBMENU] enterSubmenu label='F' contextualBundleId=''");
        }
        ring->ringFolders().closeSatellite(BloomClose::Reason::sessionEnd, "test");
        model->editArrangeMode = false;
        ring->ringFolders().submenuPathForTesting().clear();
    }
}

// This test verifies opening the folder whose bloom is open: a gesture leaves it; a click closes
// it for drilling, as the app's close.
TEST_F(Folders, ReopeningItsOwnBloom) {
    style("satellite");
    const SliceConfig f = openWithFolder();
    ring->ringFolders().enterSubmenu(f, true);
    ASSERT_EQ(model->satelliteParent.peek(), 1);
    const std::vector<SliceConfig> petals = model->satelliteSlices.peek();
    ring->ringFolders().enterSubmenu(f, true);
    EXPECT_EQ(model->satelliteParent.peek(), 1);
    EXPECT_EQ(model->satelliteSlices.peek(), petals);
    EXPECT_TRUE(logged("[SATELLITE] close").empty());
    ring->ringFolders().enterSubmenu(f, false);
    EXPECT_FALSE(model->satelliteParent.peek());
    EXPECT_EQ(logged("[SATELLITE] close:"),
              std::vector<std::string>{
                  "[SATELLITE] close: drilling (app) from enterSubmenu(parent:viaGesture:)"});
}

// This test verifies the strip: a stored folder that opens as a strip leaves the ring at its pill,
// cut from the ring; in arrange mode, or while the live editor is open, it opens like any folder.
TEST_F(Folders, StripFolderTearsOff) {
    const SliceConfig f = openWithFolder(FolderOpenStyle::strip);
    const platform::Point at = *ring->ringGeometry().pillScreenPoint(1);
    ring->ringFolders().enterSubmenu(f, false);
    EXPECT_FALSE(ring->isVisible());
    EXPECT_EQ(model->tornIndex.peek(), 1);
    EXPECT_EQ(model->strandCut.peek(), 1);
    const std::string where = std::to_string(long(at.x)) + "," + std::to_string(long(at.y));
    EXPECT_EQ(logged("[STRIP] folder"),
              std::vector<std::string>{"[STRIP] folder F fired → strip at (" + where + ")"});
    EXPECT_EQ(logged("[STRIP] open F (3 pills)").size(), 1u);
    const auto strip = FolderStripController::shared().strip(f.id);
    ASSERT_TRUE(strip);
    EXPECT_TRUE(strip->panel->isVisible());
    EXPECT_EQ(strip->app, std::nullopt);
    EXPECT_EQ(strip->model->lane, "main");
    EXPECT_TRUE(strip->model->arrival.peek().has_value()) << "it grows out of the pill";
    EXPECT_TRUE(ring->ringFolders().submenuPath().empty());

    for (const bool arranging : {true, false}) {
        const SliceConfig again = openWithFolder(FolderOpenStyle::strip);
        model->editArrangeMode = arranging;
        ring->editMode().liveEditModeForTesting() = !arranging;
        ring->ringFolders().enterSubmenu(again, false);
        EXPECT_TRUE(ring->isVisible());
        EXPECT_EQ(ring->ringFolders().submenuPath().size(), 1u);
        ring->ringFolders().submenuPathForTesting().clear();
        ring->editMode().liveEditModeForTesting() = false;
    }
}

// This test verifies the compass: in the switch style a lane folder switches lanes or, when the
// compass may not switch, only logs the refusal; in the drill style it drills into the lane.
TEST_F(Folders, CompassLaneFolders) {
    const SliceConfig f = openWithFolder();
    ring->stateForTesting().lane = TriggerStep::Lane::compass;
    ring->ringHand().pickerForTesting().pillLanes[f.id] = GrammarEngine::PickerLane::window;
    ring->ringHand().awaitingHubReentryForTesting() = true;
    ring->ringFolders().enterSubmenu(f, false);
    EXPECT_EQ(logged("[COMPASS] switch"),
              std::vector<std::string>{"[COMPASS] switch → window refused (opening beat / glide / "
                                       "satellite up) — no folder view in switch style"});
    EXPECT_TRUE(ring->ringFolders().submenuPath().empty());
    editConfig([](RadialConfig& c) { c.compassPillStyle = "drill"; });
    ring->ringFolders().enterSubmenu(f, false);
    EXPECT_EQ(ring->ringFolders().submenuPath().size(), 1u);
    EXPECT_EQ(ring->ringHand().picker().drilledLane, GrammarEngine::PickerLane::window);
    EXPECT_EQ(logged("[COMPASS] drill"), std::vector<std::string>{"[COMPASS] drill → window"});
    ring->ringFolders().popSubmenu();
    EXPECT_FALSE(ring->ringHand().picker().drilledLane);
}

// This test verifies a refused tear: the folder stays shut until the hand is back on it; an open
// ends the alternates.
TEST_F(Folders, RefusedTearAndTheAlternates) {
    const SliceConfig f = openWithFolder();
    ring->ringHand().tearRefusedFolderForTesting() = f.id;
    pointerAt(hub());
    ring->ringFolders().enterSubmenu(f, false);
    EXPECT_TRUE(ring->ringFolders().submenuPath().empty());
    EXPECT_EQ(logged("[TEAR]"),
              std::vector<std::string>{"[TEAR] 'F' open ignored — its tear was refused and the "
                                       "hand is not back on the pill"});
    pointerAt(*ring->ringGeometry().pillScreenPoint(1));
    model->altLayerActive = true;
    ring->ringFolders().enterSubmenu(f, false);
    EXPECT_FALSE(ring->ringHand().tearRefusedFolder());
    EXPECT_EQ(ring->ringFolders().submenuPath().size(), 1u);
    EXPECT_EQ(logged("[TEAR]").back(), "[TEAR] 'F' — the hand is back on the pill; it opens again");
    EXPECT_FALSE(model->altLayerActive.peek());
}

// This test verifies the pointer after a drill: a click recentres it on the hub; a gesture arms
// the hub gate and glides once the hand settles; with the ring following the hand, a gesture
// leaves the pointer and the ring comes to it.
TEST_F(Folders, PointerAfterADrill) {
    struct Case {
        bool recenterOnDrill;
        bool viaGesture;
        bool gateArmed;
        const char* recentreFrom;  // the glide's caller, or none
    };
    const Case cases[] = {
        {false, false, false, "enterSubmenu(parent:viaGesture:)"},
        {false, true, true, "folderOpenGlide(_:folder:centre:viaGesture:viaKey:takeOverToward:)"},
        {true, true, false, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.recenterOnDrill ? "follow " : "") +
                     (c.viaGesture ? "gesture" : "click"));
        editConfig([&](RadialConfig& config) { config.recenterOnDrill = c.recenterOnDrill; });
        const SliceConfig f = openWithFolder();
        ring->ringHand().awaitingHubReentryForTesting() = false;
        pointerAt(*ring->ringGeometry().pillScreenPoint(1));
        ring->ringFolders().enterSubmenu(f, c.viaGesture);
        EXPECT_EQ(ring->ringHand().awaitingHubReentry(), c.gateArmed);
        advance(1.0);
        const std::vector<std::string> glides = logged("[RECENTER] from ");
        if (c.recentreFrom) {
            ASSERT_EQ(glides.size(), 1u);
            EXPECT_TRUE(glides[0].starts_with(std::string("[RECENTER] from ") + c.recentreFrom))
                << glides[0];
        } else {
            EXPECT_TRUE(glides.empty());
        }
        ring->ringFolders().submenuPathForTesting().clear();
        ring->ringPointer().stopRecenterGlide();
        advance(1.0);
        clearLog();
    }
}

// This test verifies the root hit: nothing on the hub, a pill within its hit radius, the wedge
// beyond the orbit, nothing in the pair layout outside a pill, nothing on a disabled pill.
TEST_F(Folders, RootHit) {
    openOn({layer("A", pills(8))});
    const double hubR2 = 40 * 40, orbit = 100, hitR = 30;
    struct Case {
        double dx, dy;
        bool pair;
        std::optional<int> hit;
    };
    const Case cases[] = {
        {0, 20, false, std::nullopt},   // on the hub
        {0, -100, false, 0},            // on pill 0 (straight up in ring-frame terms)
        {0, -180, false, 0},            // beyond it, in its wedge
        {0, -180, true, std::nullopt},  // the pair layout has no wedges
        {0, -55, false, std::nullopt},  // between hub and ring
    };
    for (const Case& c : cases)
        EXPECT_EQ(ring->ringFolders().rootHit(c.dx, c.dy, 8, c.pair, hubR2, orbit, hitR, 0, true),
                  c.hit)
            << c.dx << "," << c.dy << (c.pair ? " pair" : "");
    EXPECT_FALSE(ring->ringFolders().rootHit(0, -100, 0, false, hubR2, orbit, hitR, 0, true));
    // A faded compass seat is never hit.
    ring->stateForTesting().lane = TriggerStep::Lane::compass;
    ring->ringHand().pickerForTesting().disabledIndices = {0};
    EXPECT_FALSE(ring->ringFolders().rootHit(0, -100, 8, false, hubR2, orbit, hitR, 0, true));
}

// This test verifies the petals' faces: unchanged while the alternates are off, each petal's
// alternative in its seat (keeping the petal's id) when forced or while they show.
TEST_F(Folders, AltResolvedPetals) {
    const std::vector<SliceConfig> petals{withAlt(pill("a")), pill("b")};
    EXPECT_TRUE(ring->ringFolders().altResolvedPetals({}, true).empty());
    EXPECT_EQ(ring->ringFolders().altResolvedPetals(petals, false), petals);
    for (const bool force : {true, false}) {
        model->altLayerActive = !force;
        const std::vector<SliceConfig> faces = ring->ringFolders().altResolvedPetals(petals, force);
        ASSERT_EQ(faces.size(), 2u);
        EXPECT_EQ(faces[0].label, "a alt");
        EXPECT_EQ(faces[0].id, petals[0].id);
        EXPECT_TRUE(faces[0].isAltSubstituted);
        EXPECT_EQ(faces[1], petals[1]);
    }
}

// This test verifies going back: an empty stack still marks and releases the latch but plays no
// haptic; each pop goes up one level and shows its pills, restarting the emergence; two pops
// within 0.12 s give one haptic; the compass forgets its drilled lane at the root.
TEST_F(Folders, PopGoesBackOneLevel) {
    const SliceConfig inner = folder("Inner", pills(2, "i"));
    const SliceConfig outer = folder("Outer", {inner, pill("o1"), pill("o2")});
    openOn({layer("A", {outer, pill("a1")})});
    StandInCalls::clear();
    runUntilIdle();
    journal().clear();
    model->altLayerActive = true;
    engine.holdsAlternatesKey = true;  // the layer stays on: no navigation cue
    ring->editMode().latchAltLayerIfNeeded(outer.id);
    ring->ringFolders().popSubmenu();
    EXPECT_FALSE(ring->editMode().altLayerLatched());
    engine.holdsAlternatesKey = false;
    EXPECT_EQ(felt(HapticFeel::folderClose), 0u);

    ring->stateForTesting().lane = TriggerStep::Lane::compass;
    ring->ringHand().pickerForTesting().drilledLane = GrammarEngine::PickerLane::window;
    ring->ringFolders().submenuPathForTesting() = {outer, inner};
    ring->ringComposition().refreshModelForCurrentSlices(true);
    ASSERT_EQ(model->slices.peek().size(), 2u);
    const int pulses = model->emergePulse.peek();
    StandInCalls::clear();
    runUntilIdle();
    journal().clear();
    ring->ringFolders().popSubmenu();
    EXPECT_EQ(ring->ringFolders().submenuPath().size(), 1u);
    EXPECT_EQ(model->slices.peek().size(), 3u);
    EXPECT_EQ(model->slices.peek()[1].label, "o1");
    EXPECT_EQ(model->emergeKind.peek(), KestramondModel::EmergeKind::drill);
    EXPECT_EQ(model->emergePulse.peek(), pulses + 1);
    EXPECT_TRUE(ring->ringHand().picker().drilledLane) << "still inside a folder";
    advance(0.05);
    ring->ringFolders().popSubmenu();
    EXPECT_TRUE(ring->ringFolders().submenuPath().empty());
    EXPECT_EQ(model->slices.peek().size(), 2u);
    EXPECT_FALSE(ring->ringHand().picker().drilledLane);
    EXPECT_EQ(felt(HapticFeel::folderClose), 1u);
    EXPECT_EQ(logged("[EMERGE] pulse from popSubmenu()").size(), 2u);
}

// This test verifies the drill's momentum: each act's grace after the last drill, and the longer
// window of a crossing commit while the hand has not settled after a lane switch.
TEST_F(Folders, DrillMomentum) {
    using Act = Separation::Act;
    ring->ringHand().pickerForTesting().lastFlickDrill = clock().uptime();
    advance(0.28);
    EXPECT_TRUE(ring->ringFolders().stillMomentum(Act::armPill));
    EXPECT_FALSE(ring->ringFolders().stillMomentum(Act::crossingPass));
    EXPECT_TRUE(ring->ringFolders().stillMomentum(Act::parkedFire));
    advance(0.22);
    ring->ringHand().pickerForTesting().postSwitchHandSettled = false;
    EXPECT_TRUE(ring->ringFolders().stillMomentum(Act::crossingCommit));
    ring->ringHand().pickerForTesting().postSwitchHandSettled = true;
    EXPECT_FALSE(ring->ringFolders().stillMomentum(Act::crossingCommit));
    // A fresh pill may not be armed while the drill still carries the hand.
    ring->ringHand().pickerForTesting().lastFlickDrill = clock().uptime();
    EXPECT_FALSE(ring->ringFiring().mayArm(pill("a"), 0));
    advance(0.31);
    EXPECT_TRUE(ring->ringFiring().mayArm(pill("a"), 0));
}

}  // namespace
}  // namespace kestramond
