// Flicks, strokes and crossings aimed at a root pill: the stroke's readiness, the refusals, the
// folder, Cancel and confirm pills, drills refused or left for the lift, the grammar's verdicts
// with the commit arc and the drill grace, the flick's agreement line, and the end of a session a
// modifier flick opened: the undo window waiting for its key, and the ring closing once the hand
// stops running outward.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <numbers>

#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/diagnostics/FlickScope.h"
#include "Kestramond/hand/GestureState.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/firing/RingFiring.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/session/RingPointer.h"
#include "OpenRingFixture.h"

namespace kestramond {
namespace {

using platform::Point;

class Gestures : public testing::OpenRingFixture {
protected:
    void SetUp() override {
        OpenRingFixture::SetUp();
        stage(TriggerStage::swipeToward);
        std::vector<SliceConfig> rows = pills(8);
        rows[1] = pill("G");
        rows[1].requireConfirm = true;
        rows[4] = pill("F");
        rows[4].actionType = "submenu";
        rows[4].children = pills(3, "c");
        rows[6] = pill("Cancel");
        rows[6].actionType = "cancelConfirm";
        openOn({layer("A", rows)});
        ring->stateForTesting().sessionOpen = {"control", "flick"};
        clearLog();
    }
    void fresh() {
        TearDown();
        SetUp();
    }
    static void stage(TriggerStage s) {
        editConfig([s](RadialConfig& c) { c.triggerStage = s; });
    }
    // The direction (screen, y up) from the hub to root pill `index`.
    Point spoke(int index) const {
        const std::optional<Point> at = ring->ringGeometry().pillScreenPoint(index);
        EXPECT_TRUE(at);
        const double dx = at->x - hub().x, dy = at->y - hub().y;
        const double length = std::hypot(dx, dy);
        return {dx / length, dy / length};
    }
    static Point turned(Point v, double degrees) {
        const double a = degrees * std::numbers::pi / 180;
        return {v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a)};
    }
    Point fromHub(Point direction, double d) const {
        return {hub().x + direction.x * d, hub().y + direction.y * d};
    }
    // A hand running from `from` to `to` in `n` samples 0.01 s apart; the pointer ends there.
    void run(Point from, Point to, int n) {
        ring->ringPointer().resetCursorSamples();
        for (int i = 0; i < n; ++i) {
            if (i > 0) advance(0.01);
            const double t = n > 1 ? double(i) / (n - 1) : 1;
            ring->ringHand().pendingSampleTimeForTesting() = clock().uptime();
            ring->ringPointer().recordCursorSample(
                {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
        }
        pointerAt(to);
    }
    // A stroke out from the hub along the spoke of `index`, ending 90 points out.
    void strokeAt(int index, int samples = 4) {
        run(fromHub(spoke(index), 20), fromHub(spoke(index), 90), samples);
    }
    // The lines logged since the last clear that hold any of the prefixes, from the prefix on.
    std::vector<std::string> lines(std::initializer_list<const char*> prefixes) {
        std::vector<std::string> out;
        for (const std::string& line : logged(""))
            for (const char* prefix : prefixes)
                if (const std::size_t at = line.find(prefix); at != std::string::npos) {
                    out.push_back(line.substr(at));
                    break;
                }
        return out;
    }
    // Each line starts with the expected text of the same place.
    static void expectStarts(const std::vector<std::string>& got,
                             const std::vector<std::string>& want, const std::string& name) {
        ASSERT_EQ(got.size(), want.size()) << name << ": " << ::testing::PrintToString(got);
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_TRUE(got[i].starts_with(want[i])) << name << ": " << got[i];
    }
    std::vector<FlickScope::Verdict> marks() const {
        std::vector<FlickScope::Verdict> out;
        for (const FlickScope::Mark& m : FlickScope::shared().marks) out.push_back(m.kind);
        return out;
    }
};

// This test verifies the stroke's readiness at pill 2: 60 points of travel at an alignment of
// 0.85 or more is ready (and says so); 59.9 points, or 32° off the spoke, is not; nor is a ring
// that did not open by a flick, nor one in the crossing style, nor a hand without samples.
TEST_F(Gestures, StrokeReadiness) {
    struct Case {
        const char* name;
        double travel;
        double offDegrees;
        bool byFlick;
        TriggerStage stage;
        bool samples;
        bool ready;
    } cases[] = {
        {"60 points along the spoke", 60, 0, true, TriggerStage::swipeToward, true, true},
        {"59.9 points", 59.9, 0, true, TriggerStage::swipeToward, true, false},
        {"31.7° off (0.851)", 80, 31.7, true, TriggerStage::swipeToward, true, true},
        {"31.9° off (0.849)", 80, 31.9, true, TriggerStage::swipeToward, true, false},
        {"opened by a key", 80, 0, false, TriggerStage::swipeToward, true, false},
        {"crossing style", 80, 0, true, TriggerStage::swipePast, true, false},
        {"no hand", 80, 0, true, TriggerStage::swipeToward, false, false},
    };
    for (const Case& c : cases) {
        fresh();
        stage(c.stage);
        if (!c.byFlick) ring->stateForTesting().sessionOpen = {};
        const Point pointer{hub().x + c.travel, hub().y};
        const Point hand = turned(spoke(2), c.offDegrees);
        if (c.samples)
            run({pointer.x - 20 * hand.x, pointer.y - 20 * hand.y}, pointer, 3);
        else
            pointerAt(pointer);
        EXPECT_EQ(ring->ringHand().strokeReadiness(2), c.ready) << c.name;
        EXPECT_EQ(logged("[STROKE] 2 ready").size(), c.ready ? 1u : 0u) << c.name;
    }
    fresh();
    run(fromHub(spoke(2), 20), {hub().x + 60, hub().y}, 3);
    ASSERT_TRUE(ring->ringHand().strokeReadiness(2));
    EXPECT_EQ(logged("[STROKE] 2 ready").back(), "[STROKE] 2 ready — travel=60 align=1.00");
}

// This test verifies a stroke aimed at a root pill: the refusals (hub gate, the pen's fresh
// touch, a sticky selection, another pill's open bloom, an index off the ring, an inward return
// from outside the ring), a leaf fired, a folder refused on a jump and drilled on a run, a Cancel
// pill closing even unready, and a confirm pill pushing its Confirm/Cancel ring unless the drill
// still carries momentum.
TEST_F(Gestures, AStrokeAtARootPill) {
    struct Case {
        const char* name;
        int index;
        std::function<void()> before;
        std::vector<std::string> lines;
        bool staysOpen;
    };
    const auto ready = [this](int index) { return [this, index] { strokeAt(index); }; };
    const std::vector<Case> cases = {
        {"a ready leaf", 2, ready(2), {"[FLICK-FIRE] stroke fires 2 directly"}, false},
        {"the hub gate",
         2,
         [this] {
             strokeAt(2);
             ring->ringHand().awaitingHubReentryForTesting() = true;
         },
         {"[FLICK] ignored — hub re-entry gate armed"},
         true},
        {"the pen's pill",
         2,
         [this] {
             strokeAt(2);
             ring->ringHand().awaitingFreshContactIDForTesting() = model->slices.peek()[2].id;
         },
         {"[FLICK] ignored — pill 2 waits for a fresh touch after the pen"},
         true},
        {"a sticky selection",
         2,
         [this] {
             strokeAt(2);
             ring->ringHand().stickyFlickSelectionForTesting() = 5;
         },
         {},
         true},
        {"another pill's bloom",
         2,
         [this] {
             strokeAt(2);
             model->satelliteParent = 4;
         },
         {},
         true},
        {"off the ring", 9, ready(2), {}, true},
        {"inward from outside",
         2,
         [this] { run(fromHub(spoke(2), 190), fromHub(spoke(2), 120), 4); },
         {"[FLICK] inward return from outside — wedge 2 not selected"},
         true},
        {"inward from inside",
         2,
         [this] { run(fromHub(spoke(2), 110), fromHub(spoke(2), 70), 4); },
         {},
         true},
        {"a folder by a jump",
         4,
         [this] { strokeAt(4, 2); },
         {"[STROKE] folder 4: REJECTED — 2 sample(s), a jump is not a run: ("},
         true},
        {"a folder by a run",
         4,
         [this] { strokeAt(4, 3); },
         {"[FLICK-DRILL] stroke (3 kids) → enter 'F'"},
         true},
        {"Cancel, unready", 6, [] {}, {"[FLICK] Cancel flicked → abort"}, false},
        {"Cancel, crossing style",
         6,
         [] { stage(TriggerStage::swipePast); },
         {"[FLICK] Cancel flicked → abort"},
         false},
        {"a leaf, crossing style",
         2,
         [this] {
             stage(TriggerStage::swipePast);
             strokeAt(2);
         },
         {},
         true},
        {"a confirm pill",
         1,
         ready(1),
         {"[CONFIRM-FLICK] requireConfirm + style=submenu → push Confirm/Cancel for 'G'",
          "[FLICK] requireConfirm → Confirm/Cancel ring pushed"},
         true},
        {"a confirm pill after a drill",
         1,
         [this] {
             strokeAt(1);
             ring->ringHand().pickerForTesting().lastFlickDrill = clock().uptime();
         },
         {},
         true},
    };
    for (const Case& c : cases) {
        fresh();
        c.before();
        ring->ringHand().maybeFlickDrill(c.index);
        expectStarts(lines({"[FLICK]", "[FLICK-", "[STROKE] folder", "[CONFIRM-"}), c.lines,
                     c.name);
        EXPECT_EQ(ring->isVisible(), c.staysOpen) << c.name;
    }
}

// This test verifies a drill: refused for the folder just closed by hand and silent under a
// drill's momentum; in the lift style on the compass a folder leading to another lane waits for
// the release, unless the lift itself drills; on the main lane it drills at once.
TEST_F(Gestures, DrillsRefusedOrLeftForTheLift) {
    struct Case {
        const char* name;
        TriggerStage stage;
        bool compass;
        const char* via;
        std::function<void(const SliceConfig&)> before;
        std::vector<std::string> lines;
        bool pending;
    };
    const auto nothing = [](const SliceConfig&) {};
    const std::vector<Case> cases = {
        {"closed by hand",
         TriggerStage::swipePast,
         false,
         "crossing",
         [this](const SliceConfig& f) {
             ring->ringHand().hoverForTesting().suppressReDrillID = f.id;
         },
         {"[FLICK-DRILL] 'F' refused — just closed by hand, step off the pill first"},
         false},
        {"momentum",
         TriggerStage::swipePast,
         false,
         "crossing",
         [this](const SliceConfig&) {
             ring->ringHand().pickerForTesting().lastFlickDrill = clock().uptime();
         },
         {},
         false},
        {"lift on the compass",
         TriggerStage::click,
         true,
         "slow pass-through",
         nothing,
         {"[LIFT] pending → drill 'F'"},
         true},
        {"the lift itself",
         TriggerStage::click,
         true,
         "lift",
         nothing,
         {"[FLICK-DRILL] lift → enter 'F'"},
         false},
        {"lift on the main lane",
         TriggerStage::click,
         false,
         "crossing",
         nothing,
         {"[FLICK-DRILL] crossing → enter 'F'"},
         false},
    };
    for (const Case& c : cases) {
        fresh();
        stage(c.stage);
        const SliceConfig folder = model->slices.peek()[4];
        if (c.compass) {
            ring->stateForTesting().lane = TriggerStep::Lane::compass;
            ring->ringHand().pickerForTesting().pillLanes[folder.id] =
                GrammarEngine::PickerLane::window;
        }
        c.before(folder);
        ring->ringHand().drillFolder(folder, c.via);
        expectStarts(lines({"[FLICK-DRILL]", "[LIFT]"}), c.lines, c.name);
        EXPECT_EQ(ring->ringHand().liftPending().has_value(), c.pending) << c.name;
    }
}

// This test verifies the grammar's verdicts at pill 2 and the scope's marks: a flick inside the
// commit arc is left to the line and outside it arms a tether; with the trigger held every verdict
// arms, silently, even inside the drill grace; a crossing arms in the lift style and fires in the
// crossing style; a flick 0.5 s after a drill and a crossing 0.2 s after one are ignored, a
// crossing 0.3 s after one fires.
TEST_F(Gestures, VerdictsOfAFlickOrCrossing) {
    using V = FlickScope::Verdict;
    struct Case {
        const char* name;
        TriggerStage stage;
        bool crossing;
        bool inside;
        bool held;
        std::optional<double> sinceDrill;
        std::vector<std::string> lines;
        std::optional<V> mark;
        bool tether;
    } cases[] = {
        {"flick inside the arc",
         TriggerStage::swipePast,
         false,
         true,
         false,
         std::nullopt,
         {"[FLICK-FIRE] inside the arc → the line decides (no arm)"},
         std::nullopt,
         false},
        {"flick outside the arc",
         TriggerStage::swipePast,
         false,
         false,
         false,
         std::nullopt,
         {"[FLICK-FIRE] stroke in crossing mode → arm (motion doesn't fire)"},
         V::steadyArm,
         true},
        {"held, 0.5 s after a drill",
         TriggerStage::swipePast,
         false,
         true,
         true,
         0.5,
         {},
         V::armed,
         true},
        {"crossing, lift style",
         TriggerStage::click,
         true,
         true,
         false,
         std::nullopt,
         {"[FLICK-FIRE] crossing in lift mode → arm (motion doesn't fire)"},
         V::steadyArm,
         true},
        {"crossing, crossing style",
         TriggerStage::swipePast,
         true,
         true,
         false,
         std::nullopt,
         {"[FLICK-FIRE] crossing fires 2 directly"},
         V::fired,
         false},
        {"flick 0.5 s after a drill",
         TriggerStage::swipePast,
         false,
         false,
         false,
         0.5,
         {"[FLICK-FIRE] parked fire inside drill grace — ignored (flick)"},
         std::nullopt,
         false},
        {"crossing 0.2 s after a drill",
         TriggerStage::swipePast,
         true,
         true,
         false,
         0.2,
         {"[FLICK-FIRE] parked fire inside drill grace — ignored (crossing)"},
         std::nullopt,
         false},
        {"crossing 0.3 s after a drill",
         TriggerStage::swipePast,
         true,
         true,
         false,
         0.3,
         {"[FLICK-FIRE] crossing fires 2 directly"},
         V::fired,
         false},
    };
    for (const Case& c : cases) {
        fresh();
        stage(c.stage);
        FlickScope::shared().marks.clear();
        ring->stateForTesting().isTriggerActivelyHeld = c.held;
        if (c.sinceDrill)
            ring->ringHand().pickerForTesting().lastFlickDrill = clock().uptime() - *c.sinceDrill;
        const double arc = ConfigManager::shared().config().appearance.pillSize / 2 + 6 +
                           ring->ringGeometry().ringFrame()->orbit + 8;
        pointerAt(fromHub(spoke(2), c.inside ? arc - 1 : arc + 1));
        ring->ringHand().flickLeafCommit(2, c.crossing);
        expectStarts(lines({"[FLICK-FIRE]"}), c.lines, c.name);
        EXPECT_EQ(marks(), c.mark ? std::vector<V>{*c.mark} : std::vector<V>{}) << c.name;
        EXPECT_EQ(ring->ringHand().stickyFlickSelection() == std::optional<int>(2), c.tether)
            << c.name;
    }
}

// This test verifies the flick's agreement line: a pill on the swipe's side agrees, one behind it
// was fired against the swipe; a ring a key opened says nothing.
TEST_F(Gestures, AFiredPillAgainstTheSwipeIsLogged) {
    ring->ringHand().gestureForTesting().flickVector = {80, 0};
    ring->ringHand().logFlickAgreement(2, "p2");
    ring->ringHand().logFlickAgreement(6, "p6");
    ring->stateForTesting().sessionOpen = {};
    ring->ringHand().logFlickAgreement(2, "p2");
    const std::vector<std::string> said = logged("[FLICKFIRE]");
    ASSERT_EQ(said.size(), 2u);
    EXPECT_TRUE(said[0].starts_with(
        "[FLICKFIRE] 'p2' (2) agrees with the swipe — swipe heading (80,0), pill lies ("))
        << said[0];
    EXPECT_TRUE(said[1].starts_with("[FLICKFIRE] 'p6' (6) fired AGAINST THE SWIPE")) << said[1];
}

// This test verifies the flick's key coming up: a still hand closes the ring at once; a fire, an
// open bloom, a sticky selection, a pending lift, arrange mode, the live editor or waiting flanks
// keep it; a ring a key opened ignores it.
TEST_F(Gestures, TheFlickKeyUpClosesAnIdleRing) {
    struct Case {
        const char* name;
        std::function<void()> before;
        bool closes;
    };
    const std::vector<Case> cases = {
        {"a still hand", [] {}, true},
        {"a fire", [this] { ring->ringFiring().sessionCommittedForTesting() = true; }, false},
        {"a bloom", [this] { model->satelliteParent = 4; }, false},
        {"a sticky pill", [this] { ring->ringHand().stickyFlickSelectionForTesting() = 2; }, false},
        {"a pending lift",
         [this] {
             RingHand::LiftPending p;
             p.pill = model->slices.peek()[4];
             ring->ringHand().setLiftPending(p);
         },
         false},
        {"arrange mode", [this] { model->editArrangeMode = true; }, false},
        {"the live editor", [this] { ring->editMode().liveEditModeForTesting() = true; }, false},
        {"waiting flanks", [this] { model->confirmFlankPillID = model->slices.peek()[2].id; },
         false},
        {"opened by a key", [this] { ring->stateForTesting().sessionOpen = {}; }, false},
    };
    for (const Case& c : cases) {
        fresh();
        ring->ringHand().gestureForTesting() = GestureState::opened(true, true, {80, 0});
        pointerAt(fromHub(spoke(2), 100));
        c.before();
        ring->ringHand().quickSwipeKeyUp();
        EXPECT_FALSE(ring->ringHand().gesture().quickSwipeKeyDown) << c.name;
        EXPECT_FALSE(ring->ringHand().gesture().flickEndWait) << c.name;
        EXPECT_EQ(ring->isVisible(), !c.closes) << c.name;
        EXPECT_EQ(logged("[FLICKSESSION] the key is up and nothing fired → the menu closes").size(),
                  c.closes ? 1u : 0u)
            << c.name;
    }
}

// This test verifies a hand still running outward when the key comes up: at 300 points a second
// the ring waits, re-checking every 0.05 s, and closes at the first re-check more than 0.35 s
// after the key, though the hand has not stopped; at 200 points a second it closes at once.
TEST_F(Gestures, AHandRunningOutwardDelaysTheClose) {
    for (const double speed : {300.0, 200.0}) {
        fresh();
        ring->ringHand().gestureForTesting() = GestureState::opened(true, true, {80, 0});
        // Five samples 0.01 s apart, running out along pill 2's spoke.
        run(fromHub(spoke(2), 100), fromHub(spoke(2), 100 + speed * 0.04), 5);
        ring->ringHand().quickSwipeKeyUp();
        if (speed < 250) {
            EXPECT_FALSE(ring->isVisible());
            continue;
        }
        EXPECT_TRUE(ring->ringHand().gesture().flickEndWait);
        advance(0.3);
        EXPECT_TRUE(ring->isVisible()) << "still running at 0.3 s";
        advance(0.11);
        EXPECT_FALSE(ring->isVisible()) << "past 0.35 s the speed counts as nothing";
        EXPECT_FALSE(ring->ringHand().gesture().flickEndWait);
    }
}

// This test verifies an undo window waiting for the flick's key: a hotkey pill with 2 s of undo
// and no following steps starts its own countdown at the key's release; the same pill without
// undo time, a paste pill and a pill with following steps run at once.
TEST_F(Gestures, AnUndoWindowWaitingForTheKey) {
    struct Case {
        const char* name;
        std::string kind;
        double undo;
        bool thenSteps;
        std::string line;
    } cases[] = {
        {"a hotkey with undo", "hotkey", 2, false,
         "[UNDO] 'X' key up → its own 2s countdown starts"},
        {"a hotkey without", "hotkey", 0, false, "[UNDO] 'X' key up after 120 ms → executing"},
        {"a paste", "paste", 2, false, "[UNDO] 'X' key up after 120 ms → executing"},
        {"following steps", "hotkey", 2, true, "[UNDO] 'X' key up after 120 ms → executing"},
    };
    for (const Case& c : cases) {
        fresh();
        ring->ringFiring().sessionCommittedForTesting() = true;
        SliceConfig x = pill("X");
        x.actionType = c.kind;
        x.hotkey = "cmd+k";
        x.undoSeconds = c.undo;
        if (c.thenSteps) x.thenSteps = std::vector<SliceConfig>{pill("after")};
        ring->ringFiring().beginUndoWindow(x, std::nullopt, std::nullopt, std::nullopt, true,
                                           clock().uptime());
        advance(0.12);
        ring->ringHand().quickSwipeKeyUp();
        EXPECT_EQ(logged("[UNDO] 'X' key up"), std::vector<std::string>{c.line}) << c.name;
        const bool countsDown = c.line.ends_with("starts");
        ASSERT_EQ(ring->ringFiring().commit().pendingUndo.has_value(), countsDown) << c.name;
        if (countsDown) {
            EXPECT_FALSE(ring->ringFiring().commit().pendingUndo->untilKeyUp) << c.name;
        }
        EXPECT_TRUE(ring->isVisible()) << c.name;
    }
}

}  // namespace
}  // namespace kestramond
