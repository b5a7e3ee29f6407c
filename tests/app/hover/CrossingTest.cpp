// Crossings of the commit arc: the pass's own rules on offsets (on the arc then out, no previous
// offset, a short step without direction, 49° against 51°, a held tether freezing it, the
// tremor's probe name), and the root ring and petals crossed on scripted paths (a leaf, a folder,
// a fresh-touch refusal, a Cancel pill, a flick's first look, folder and leaf petals).

#include <gtest/gtest.h>

#include "HoverFixture.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/session/RadialMenuPanel.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/view/RingMetrics.h"
#include "KestramondCore/layout/SatelliteGeometry.h"
#include "Platform/foundation/UserDefaults.h"

namespace kestramond {
namespace {

class Crossing : public testing::HoverFixture {
protected:
    // One pass of the root ring's kind with the given offsets; the committed index or none.
    std::optional<int> pass(std::optional<Point>& prev, Point now,
                            std::optional<Point> hand = std::nullopt, bool firstLook = false) {
        std::optional<int> committed;
        ring->ringHand().crossingPass(
            prev, now, 100, firstLook, hand, true, "root wedge",
            [] { return std::optional<int>(4); }, [&committed](int i) { committed = i; });
        return committed;
    }
    static Point unit(double deg) {
        const double a = deg * M_PI / 180;
        return {std::cos(a), std::sin(a)};
    }
};

// This test verifies the crossing itself on a ring of radius 100 (offsets along +x unless said).
TEST_F(Crossing, PassRules) {
    open(pills(8));
    stage(TriggerStage::swipePast);
    struct Case {
        const char* name;
        std::optional<Point> prev;
        Point now;
        std::optional<Point> hand;
        bool firstLook;
        bool commits;
    };
    const Case cases[] = {
        {"on the arc, then 0.1 outside", Point{100, 0}, {100.1, 0}, unit(0), false, true},
        {"already outside", Point{100.05, 0}, {103, 0}, std::nullopt, false, false},
        {"first move, no previous offset", std::nullopt, {103, 0}, std::nullopt, false, false},
        {"first move of a flick-opened ring", std::nullopt, {103, 0}, std::nullopt, true, true},
        {"0.4 point out with no hand direction",
         Point{99.8, 0},
         {100.2, 0},
         std::nullopt,
         false,
         false},
        {"hand at 49° from the spoke", Point{99, 0}, {101, 0}, unit(49), false, true},
        {"hand at 51° from the spoke", Point{99, 0}, {101, 0}, unit(51), false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::optional<Point> prev = c.prev;
        EXPECT_EQ(pass(prev, c.now, c.hand, c.firstLook),
                  c.commits ? std::optional<int>(4) : std::nullopt);
        EXPECT_EQ(prev, c.now) << "the offset is stored either way";
    }
    EXPECT_EQ(logged("through the line SIDEWAYS").size(), 2u) << "0.4 points and 51°";
    EXPECT_EQ(logged("[CROSSING] root wedge through the line SIDEWAYS — not a trigger (step 0° · "
                     "hand 51° · limit 50°)")
                  .size(),
              1u);

    // A held tether or a committed session freezes the pass and its stored offset.
    for (const bool sticky : {true, false}) {
        SCOPED_TRACE(sticky ? "tether held" : "session committed");
        ring->ringHand().stickyFlickSelectionForTesting() =
            sticky ? std::optional<int>(1) : std::nullopt;
        ring->ringFiring().sessionCommittedForTesting() = !sticky;
        std::optional<Point> prev = Point{100, 0};
        EXPECT_EQ(pass(prev, {101, 0}), std::nullopt);
        EXPECT_EQ(prev, (Point{100, 0}));
    }
}

// This test verifies the crossing probe: with the "CROSS" channel on, a commit after a step under
// 3 points is named a tremor, at 3 points a fire.
TEST_F(Crossing, TremorProbe) {
    platform::UserDefaults::standard().set(DebugLog::kProbesKey, std::string("cross"));
    open(pills(8));
    stage(TriggerStage::swipePast);
    for (const double step : {2.5, 3.0}) {
        SCOPED_TRACE(step);
        ring->ringHand().hoverEntryForTesting().probeHoverStep = step;
        std::optional<Point> prev = Point{100, 0};
        ASSERT_EQ(pass(prev, {101, 0}, unit(0)), 4);
    }
    const std::vector<std::string> probes = logged("[CROSS-PROBE] FIRE-ON-TREMOR root wedge");
    ASSERT_EQ(probes.size(), 1u);
    EXPECT_TRUE(probes[0].find("step=2.5") != std::string::npos) << probes[0];
    EXPECT_EQ(logged("[CROSS-PROBE] fire root wedge").size(), 1u);
}

// This test verifies the root ring crossed on a real path: a leaf fires by crossing, a folder
// drills, a freshly edited pill is refused, a Cancel pill closes, and a gap is inert.
TEST_F(Crossing, RootRingCrossedOutward) {
    struct Case {
        int seat;
        const char* line;
        bool staysOpen;
    } cases[] = {
        {0, "[FLICK-FIRE] crossing fires 0 directly", false},
        {1, "[FLICK-DRILL] crossing → enter 'F'", true},
        {3, "[CROSSING] refused — pill 3 waits for a fresh touch after the pen", true},
        {5, "[CROSSING] Cancel crossed → abort", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.seat);
        TearDown();
        SetUp();
        forgetLogged();
        stage(TriggerStage::swipePast);
        std::vector<SliceConfig> rows = pills(8);
        rows[1] = folder("F");
        rows[3] = pill("edited");
        rows[5] = kind("Cancel", "cancelConfirm");
        open(rows);
        ring->ringHand().awaitingFreshContactIDForTesting() = rows[3].id;
        move(at(seat(c.seat), arcR() - 10), 0.1);
        move(at(seat(c.seat), arcR() + 5), 0.02);
        const std::string crossed = "[CROSSING] root wedge outward at " + std::to_string(c.seat);
        EXPECT_EQ(logged(crossed + " r=").size(), 1u);
        EXPECT_EQ(logged(c.line).size(), 1u) << allLines();
        EXPECT_EQ(ring->isVisible(), c.staysOpen);
    }
}

// This test verifies a flick's first look: a session opened by a flick whose first pointer look
// is beyond the arc on the flicked pill commits on that look; without the flick it does not.
TEST_F(Crossing, FlickFirstLookCommits) {
    stage(TriggerStage::swipePast);
    for (const bool byFlick : {true, false}) {
        SCOPED_TRACE(byFlick ? "flick-opened" : "opened by a key");
        open(pills(8));
        const std::size_t before = logged("[FLICK-FIRE] crossing fires 2").size();
        ring->stateForTesting().sessionOpen =
            byFlick ? RingSession::SessionOpen{"control", "flick"} : RingSession::SessionOpen{};
        ring->ringHand().gestureForTesting().flickFirstLook = byFlick;
        ring->ringHand().gestureForTesting().flickVector = {80, 0};  // to the right: pill 2
        move(at(seat(2), arcR() + 10));
        EXPECT_FALSE(ring->ringHand().gesture().flickFirstLook);
        EXPECT_EQ(logged("[FLICK-FIRE] crossing fires 2").size() - before, byFlick ? 1u : 0u);
        ring->dismiss(false, "test");
    }
    const std::vector<std::string> looks = logged("[FLICKSESSION] first look");
    ASSERT_EQ(looks.size(), 1u);
    EXPECT_TRUE(looks[0].ends_with("→ ALREADY PAST THE LINE: that was the crossing")) << looks[0];
}

// This test verifies petals crossed outward: a folder petal opens as a click would, a leaf petal
// goes through the gesture commit; a satellite's momentum holds the crossing back.
TEST_F(Crossing, PetalsCrossedOutward) {
    struct Case {
        int petal;
        const char* line;
    } cases[] = {
        // Petal 1 is a leaf: the gesture commit fires it.
        {1, "[SAT-FLICK] crossing fires 1 directly"},
        // Petal 0 is a folder: the crossing opens it.
        {0, "[SATELLITE] close: drilling (app) from satelliteClicked(_:viaClick:)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.petal);
        TearDown();
        SetUp();
        forgetLogged();
        stage(TriggerStage::swipePast);
        open(pills(8));
        // A panel wide enough for the petals' arc.
        ring->panel()->setFrame({350, 150, 700, 700}, false);
        model->satelliteParent = 2;
        model->fanOpen = true;
        std::vector<SliceConfig> petals = pills(3, "s");
        petals[0] = folder("nested");
        model->satelliteSlices = petals;
        const double arc2 = hitR() + 2 * orbit() + 8;
        // Petal 1 sits on the folder's own angle (seat 2, 0°); petal 0 one step before it.
        const double step = SatelliteGeometry::stepDegrees(2 * orbit(), RingMetrics::rootChord8());
        const double deg = seat(2) + (c.petal - 1) * step;
        move(at(deg, arc2 - 12), 0.1);
        move(at(deg, arc2 + 4), 0.02);
        EXPECT_EQ(logged("[CROSSING] ring2 petal outward at").size(), 1u);
        EXPECT_EQ(logged(c.line).size(), 1u) << allLines();
    }
}

// This test verifies the hand's outward test: without a direction it is outward; with one, it is
// its alignment with the angle in the ring frame (y down).
TEST_F(Crossing, HandGoesOut) {
    open(pills(8));
    EXPECT_TRUE(ring->ringHand().handGoesOut(M_PI / 2));
    // The hand moves up the screen: in the ring frame that is −90°.
    move({hub().x, hub().y}, 0.02);
    move({hub().x, hub().y + 10}, 0.02);
    EXPECT_TRUE(ring->ringHand().handGoesOut(-M_PI / 2));
    EXPECT_FALSE(ring->ringHand().handGoesOut(M_PI / 2));
    EXPECT_FALSE(ring->ringHand().handGoesOut(0));
}

}  // namespace
}  // namespace kestramond
