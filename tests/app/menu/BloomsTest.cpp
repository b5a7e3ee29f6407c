// Satellite blooms: opening and closing, the centred cap, the geometry the hover reads, the
// pull-out, the glide toward an opened folder, the inward retract and the veil's holes.

#include <gtest/gtest.h>

#include "Kestramond/session/OnboardingPractice.h"
#include "Kestramond/tours/OnboardingWindowController.h"
#include "Platform/appkit/Window.h"

#include <cmath>
#include <numbers>

#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/overlays/BackdropWindow.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingPointer.h"
#include "Kestramond/view/BloomGeom.h"
#include "Kestramond/view/RingMetrics.h"
#include "KestramondCore/input/Separation.h"
#include "KestramondCore/layout/FolderClose.h"
#include "KestramondCore/layout/SatelliteGeometry.h"
#include "OpenRingFixture.h"
#include "Platform/foundation/UserDefaults.h"
#include "Platform/sim/Desktop.h"

namespace kestramond {
namespace {

using platform::Point;

class Blooms : public testing::OpenRingFixture {
protected:
    // Eight root pills with a folder of `kids` children at seat `at`.
    SliceConfig openWithFolder(int kids, int at = 1) {
        SliceConfig f = pill("F");
        f.actionType = "submenu";
        f.children = pills(kids, "k");
        std::vector<SliceConfig> rows = pills(8);
        rows[static_cast<std::size_t>(at)] = f;
        openOn({layer("A", rows)});
        StandInCalls::clear();
        return f;
    }
    static void style(const std::string& submenuStyle, bool pullOut = true) {
        editConfig([&](RadialConfig& c) {
            c.submenuStyle = submenuStyle;
            c.folderPullOut = pullOut;
        });
    }
    static double deg(double a) { return a * std::numbers::pi / 180; }
};

// This test verifies the open: parent, petals and the open flag published together, the open cue,
// the alternates' latch on the folder, the drill's momentum stamped; a centred bloom keeps seven
// of nine children and says so, a satellite bloom keeps all.
TEST_F(Blooms, OpenPublishesTheBloom) {
    for (const char* s : {"centered", "satellite"}) {
        SCOPED_TRACE(s);
        style(s);
        const SliceConfig f = openWithFolder(9);
        clearLog();
        journal().clear();
        // A lesson on screen hears the bloom.
        auto lesson = std::make_shared<platform::Window>(
            platform::Rect{0, 0, 200, 200}, platform::StyleMask::titled,
            platform::BackingStore::buffered, false);
        lesson->orderFront();
        OnboardingWindowController::shared().window = lesson;
        OnboardingPractice::setOnLessonPage(true);
        ring->ringFolders().openSatellite(1, *f.children);
        OnboardingPractice::setOnLessonPage(false);
        OnboardingWindowController::shared().window.reset();
        EXPECT_EQ(model->satelliteParent.peek(), 1);
        EXPECT_TRUE(model->fanOpen.peek());
        EXPECT_TRUE(model->gooBusy.peek());
        const bool centred = std::string(s) == "centered";
        EXPECT_EQ(model->satelliteSlices.peek().size(), centred ? 7u : 9u);
        EXPECT_EQ(logged("[SATELLITE] centred:").size(), centred ? 1u : 0u);
        if (centred) {
            EXPECT_EQ(logged("[SATELLITE] centred:").back(),
                      "[SATELLITE] centred: 9 kids capped to 7");
        }
        EXPECT_EQ(model->satPullOutOffset.peek().has_value(), centred);
        EXPECT_EQ(ring->ringHand().picker().lastFlickDrill, clock().uptime());
        EXPECT_TRUE(ring->ringFolders().stillMomentum(Separation::Act::openAnother));
        EXPECT_EQ(felt(HapticFeel::folderOpen), 1u);
        EXPECT_FALSE(ring->editMode().altLayerLatched()) << "the alternates are off: no latch";
        EXPECT_EQ(logged("[DISCOVER] signal: practice-folder").size(), 1u);
        ring->ringFolders().closeSatellite(BloomClose::Reason::sessionEnd, "test");
        advance(0.2);
    }
}

// This test verifies the close by reason: the haptic (none for a tear), the user's and the app's
// closes in the log, the folder kept shut while the hand still touches it after a user close,
// hover kept from reopening it, hover clicks muted 0.15 s, the petals handed to their close run;
// two closes within 0.12 s give one haptic; a close with no bloom open says nothing.
TEST_F(Blooms, CloseByReason) {
    editConfig([](RadialConfig& c) { c.folderOpensOnHover = true; });
    struct Case {
        BloomClose::Reason reason;
        const char* who;
        bool haptic;
        bool shutsTheFolder;
    };
    const Case cases[] = {
        {BloomClose::Reason::touchedAnotherPill, "user", true, true},
        {BloomClose::Reason::tornOut, "user", false, true},
        {BloomClose::Reason::sessionEnd, "app", true, false},
    };
    for (const Case& c : cases) {
        const std::string name(platform::enumName(c.reason));
        SCOPED_TRACE(name);
        const SliceConfig f = openWithFolder(3);
        ring->ringFolders().openSatellite(1, *f.children);
        model->hoveredPillContact = 1;
        advance(0.2);
        clearLog();
        journal().clear();
        StandInCalls::clear();
        ring->ringFolders().folderStateForTesting() = {};
        ring->ringFolders().closeSatellite(c.reason, "test");
        EXPECT_FALSE(model->satelliteParent.peek());
        EXPECT_FALSE(model->fanOpen.peek());
        EXPECT_TRUE(model->satelliteSlices.peek().empty());
        EXPECT_FALSE(model->rootFlipFreeze.peek());
        EXPECT_EQ(
            logged("[SATELLITE] close"),
            (std::vector<std::string>{"[SATELLITE] close: " + name + " (" + c.who + ") from test",
                                      "[SATELLITE] close"}));
        EXPECT_EQ(felt(HapticFeel::folderClose), c.haptic ? 1u : 0u);
        EXPECT_EQ(ring->ringHand().hover().suppressReDrillID == f.id, c.shutsTheFolder);
        EXPECT_EQ(ring->ringFolders().folderState().hoverOpenSkipID, f.id);
        EXPECT_DOUBLE_EQ(ring->ringCues().cueState().hoverClickMutedUntil, clock().uptime() + 0.15);
        // The petals are caught for the folder's own close, from where the open had reached.
        EXPECT_EQ(logged("[SATCLOSE] captured").size(), 1u);
        EXPECT_EQ(model->satCloseParent.peek(), std::optional<int>(1));
        model->hoveredPillContact = std::nullopt;
    }

    const SliceConfig f = openWithFolder(3);
    ring->ringFolders().openSatellite(1, *f.children);
    ring->ringFolders().closeSatellite(BloomClose::Reason::escapeKey, "test");
    ring->ringFolders().openSatellite(1, *f.children);
    advance(0.05);
    journal().clear();
    ring->ringFolders().closeSatellite(BloomClose::Reason::escapeKey, "test");
    EXPECT_EQ(felt(HapticFeel::folderClose), 0u) << "within 0.12 s of the open's cue";
    clearLog();
    ring->ringFolders().closeSatellite(BloomClose::Reason::escapeKey, "test");
    EXPECT_TRUE(logged("[SATELLITE]").empty());
}

// This test verifies the geometry the hover reads when the layout has no picture: a centred bloom
// offers seven seats whatever its petals, the fourth straight out along the folder's spoke, around
// the pull-out; a satellite bloom puts one petal on the folder's angle and two at half a step
// either side.
TEST_F(Blooms, ComputedGeometry) {
    openOn({layer("A", pills(8))});
    const double fc = 200, orbit = 100, pill = 44;
    const double folderDeg = -45;  // seat 1 of eight
    style("centered");
    model->satelliteSlices = pills(2, "s");
    model->satPullOutOffset = Point(10, -20);
    BloomGeom g = ring->ringFolders().centredBloomGeom(1, 8, orbit, fc, pill);
    EXPECT_TRUE(g.centered);
    ASSERT_EQ(g.petalCenters.size(), 7u);
    EXPECT_EQ(g.center, Point(210, 180));
    const double r = std::max(orbit, pill * 1.28 / 0.7653668647301796);
    EXPECT_DOUBLE_EQ(g.radius, r);
    EXPECT_NEAR(g.petalAngles[3], folderDeg, 1e-9);
    EXPECT_NEAR(g.petalCenters[3].x, 210 + r * std::cos(deg(folderDeg)), 1e-6);
    EXPECT_NEAR(g.petalCenters[3].y, 180 + r * std::sin(deg(folderDeg)), 1e-6);
    EXPECT_DOUBLE_EQ(g.stepDeg, 45);
    ASSERT_TRUE(g.strandDeg);
    EXPECT_NEAR(*g.strandDeg, folderDeg + 180, 1e-9);
    model->satPullOutOffset = std::nullopt;
    EXPECT_EQ(ring->ringFolders().centredBloomGeom(1, 8, orbit, fc, pill).center, Point(fc, fc));

    style("satellite");
    model->satelliteSlices = pills(1, "s");
    g = ring->ringFolders().centredBloomGeom(1, 8, orbit, fc, pill);
    EXPECT_FALSE(g.centered);
    EXPECT_EQ(g.center, Point(fc, fc));
    ASSERT_EQ(g.petalAngles.size(), 1u);
    EXPECT_NEAR(g.petalAngles[0], folderDeg, 1e-9);
    model->satelliteSlices = pills(2, "s");
    g = ring->ringFolders().centredBloomGeom(1, 8, orbit, fc, pill);
    ASSERT_EQ(g.petalAngles.size(), 2u);
    EXPECT_NEAR(g.petalAngles[0], folderDeg - g.stepDeg / 2, 1e-9);
    EXPECT_NEAR(g.petalAngles[1], folderDeg + g.stepDeg / 2, 1e-9);
    EXPECT_DOUBLE_EQ(g.stepDeg,
                     SatelliteGeometry::stepDegrees(2 * orbit, RingMetrics::rootChord8()));
}

// This test verifies the pull-out: a folder straight up pulls its bloom straight up, just beyond
// the root ring's outer edge; without the pull-out the centred bloom sits on the ring centre.
TEST_F(Blooms, PullOut) {
    style("centered");
    openWithFolder(3, 0);
    const std::optional<Point> pull = ring->ringFolders().centeredPullOutOffset(0);
    ASSERT_TRUE(pull);
    const AppearanceConfig& look = ConfigManager::shared().config().appearance;
    const double orbit =
        std::max(look.orbitRadius, (look.pillSize + 8) / (2 * std::sin(std::numbers::pi / 8)));
    EXPECT_NEAR(pull->x, 0, 1e-9);
    EXPECT_NEAR(pull->y, -(look.pillSize / 2 + 6 + orbit + 8), 1e-9);

    style("centered", false);
    const SliceConfig f = openWithFolder(3, 0);
    ring->ringFolders().openSatellite(0, *f.children);
    EXPECT_FALSE(model->satPullOutOffset.peek());
}

// This test verifies the glide toward an opened bloom: a click never glides; a gesture waits for
// the hand to settle, and then glides only when the target is more than 8 points away unless the
// developer switch says always; a key open glides as the arrow key's.
TEST_F(Blooms, GlideTowardTheBloom) {
    style("satellite");
    struct Case {
        bool viaGesture;
        bool viaKey;
        std::optional<bool> always;
        bool nearTarget;
        const char* why;  // the glide's reason, or none
    };
    const Case cases[] = {
        {false, false, std::nullopt, false, nullptr},
        {true, false, std::nullopt, false, "hand settled"},
        {true, false, false, true, nullptr},
        {true, false, std::nullopt, true, "hand settled"},
        {false, true, std::nullopt, false, "arrow key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.viaGesture ? "gesture"
                                 : c.viaKey   ? "key"
                                              : "click") +
                     (c.nearTarget ? " near" : ""));
        if (c.always)
            platform::UserDefaults::standard().set("dev.folderGlideAlways", *c.always);
        else
            platform::UserDefaults::standard().remove("dev.folderGlideAlways");
        const SliceConfig f = openWithFolder(3);
        ring->ringFolders().openSatellite(1, *f.children);
        const auto bloom =
            ring->ringFolders().satBloomScreen(std::nullopt, std::nullopt, std::nullopt);
        ASSERT_TRUE(bloom);
        const Point target = bloom->toScreen(bloom->g.center);
        pointerAt(c.nearTarget ? Point(target.x + 3, target.y) : hub());
        clearLog();
        ring->ringFolders().folderOpenGlide(
            "F", ring->ringGeometry().pillScreenPoint(1), [target] { return target; }, c.viaGesture,
            c.viaKey, hub());
        EXPECT_TRUE(logged("[SATELLITE] open glide").empty()) << "not before the hand settles";
        advance(1.0);
        const std::vector<std::string> glides = logged("[SATELLITE] open glide");
        if (c.why) {
            ASSERT_EQ(glides.size(), 1u);
            EXPECT_TRUE(
                glides[0].starts_with(std::string("[SATELLITE] open glide (") + c.why + ") 'F'"))
                << glides[0];
        } else {
            EXPECT_TRUE(glides.empty());
        }
        ring->ringPointer().stopRecenterGlide();
        ring->ringFolders().closeSatellite(BloomClose::Reason::sessionEnd, "test");
        advance(0.5);
    }
    platform::UserDefaults::standard().remove("dev.folderGlideAlways");
}

// This test verifies the inward retract of a centred bloom: a quick move from the bloom back
// toward the hub along the strand closes it; not while a flick selection is held, nor while a
// drill still carries the hand.
TEST_F(Blooms, InwardRetract) {
    style("centered");
    const SliceConfig f = openWithFolder(3, 0);
    const double fc = 200;
    BloomGeom g;
    g.centered = true;
    g.center = Point(fc, fc - 150);  // the bloom straight up
    const Point cur(fc, fc - 60);    // inside the orbit, on the strand
    for (const int sticky : {1, 0}) {
        ring->ringFolders().openSatellite(0, *f.children);
        ring->ringHand().pickerForTesting().lastFlickDrill = -1e9;
        ring->ringHand().stickyFlickSelectionForTesting() =
            sticky ? std::optional<int>(2) : std::nullopt;
        // The hand moves down the screen fast: toward the hub.
        ring->ringPointer().resetCursorSamples();
        for (int i = 0; i < 5; ++i) {
            advance(0.01);
            ring->ringHand().pendingSampleTimeForTesting() = clock().uptime();
            ring->ringPointer().recordCursorSample(Point(700, 600 - i * 10.0));
        }
        EXPECT_EQ(ring->ringFolders().centredRetractCloses(cur, g, fc, 100), !sticky);
        EXPECT_EQ(model->satelliteParent.peek().has_value(), sticky != 0);
    }
    ring->ringHand().stickyFlickSelectionForTesting().reset();
    ring->ringFolders().openSatellite(0, *f.children);  // stamps the drill
    for (int i = 0; i < 5; ++i) {
        advance(0.01);
        ring->ringHand().pendingSampleTimeForTesting() = clock().uptime();
        ring->ringPointer().recordCursorSample(Point(700, 600 - i * 10.0));
    }
    EXPECT_FALSE(ring->ringFolders().centredRetractCloses(cur, g, fc, 100));
    EXPECT_EQ(logged("[CENTRED] retract-inward close").size(), 1u);
}

// This test verifies the veil's holes: around the open bloom's folder, and around an inline-confirm
// petal besides; a root pill waiting for its confirmation alone; none otherwise.
TEST_F(Blooms, SpotlightHoles) {
    editConfig([](RadialConfig& c) { c.appearance.backdropSpotlight = true; });
    style("satellite");
    const SliceConfig f = openWithFolder(3);
    ring->ringFolders().openSatellite(1, *f.children);
    const double pillSize = ConfigManager::shared().config().appearance.pillSize;
    model->confirmFlankPillID = model->satelliteSlices.peek()[1].id;
    ring->ringFolders().refreshBackdropSpots();
    ASSERT_EQ(ring->backdropWindow().extraSpots.size(), 2u);
    EXPECT_EQ(ring->backdropWindowForTesting().extraSpots[0].centerScreen,
              *ring->ringGeometry().pillScreenPoint(1));
    EXPECT_DOUBLE_EQ(ring->backdropWindowForTesting().extraSpots[0].clear,
                     ring->ringGeometry().currentRingRadius() + 10);
    EXPECT_DOUBLE_EQ(ring->backdropWindowForTesting().extraSpots[1].clear, 2 * pillSize + 38);
    ring->ringFolders().closeSatellite(BloomClose::Reason::sessionEnd, "test");
    model->confirmFlankPillID = model->slices.peek()[3].id;
    ring->ringFolders().refreshBackdropSpots();
    ASSERT_EQ(ring->backdropWindow().extraSpots.size(), 1u);
    EXPECT_EQ(ring->backdropWindowForTesting().extraSpots[0].centerScreen,
              *ring->ringGeometry().pillScreenPoint(3));
    model->confirmFlankPillID = std::nullopt;
    ring->ringFolders().refreshBackdropSpots();
    EXPECT_TRUE(ring->backdropWindow().extraSpots.empty());
}

}  // namespace
}  // namespace kestramond
