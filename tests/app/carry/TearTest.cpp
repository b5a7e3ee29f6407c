// Pulling pills off the open ring: a folder pill stretches out below the tear threshold and tears
// into a strip at it, a refused tear flashes the strip already open and springs home, a dial tears
// into its panel, and a held window card follows the hand until it tears.

#include "../menu/OpenRingFixture.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/dials/DialController.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/hand/TearPressState.h"
#include "Kestramond/hand/folders/RingFolders.h"
#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/session/RingGeometry.h"
#include "Kestramond/strips/FolderStripController.h"
#include "Kestramond/strips/FolderStripModel.h"
#include "Platform/appkit/Window.h"
#include "Platform/input/Pointer.h"
#include "Platform/sim/Desktop.h"

namespace kestramond::testing {
namespace {

using platform::Point;

// Drives a press on an open ring through drags of chosen lengths and checks when the pill comes
// loose. A test sets the pill size, holds a seat with `pressOn`, then feeds points from `pulled`
// to the engine through `drag`, so the press must exist before the first drag. Results are read
// from the model, the ring's hand, the strip and dial controllers and the log. Those outlive one
// round of a loop, so tests that run several cases put the log and the torn state back by hand
// between rounds.
class TearTest : public OpenRingFixture {
protected:
    void SetUp() override {
        OpenRingFixture::SetUp();
        ring->installSessionCallbacks();
    }
    // Both HotkeyManager members are static and outlive the test. A press or dial drag left in
    // them would be seen by the next test, so they are emptied before the base fixture goes.
    void TearDown() override {
        HotkeyManager::folderPressActive = false;
        HotkeyManager::dialDrag.clear();
        OpenRingFixture::TearDown();
    }
    // The tear threshold follows this size, so it is set before the press in the tests that rely
    // on an exact distance.
    static void pillSize(double size) {
        editConfig([size](RadialConfig& c) { c.appearance.pillSize = size; });
    }
    // Eight pills, a dial "Volume" (its counter-clockwise command `ccw`, missing by default) on
    // seat 2 and a folder "Folder" of one pill on seat 4; the press held on `seat`.
    void pressOn(int seat, std::optional<std::string> ccw = std::nullopt) {
        std::vector<SliceConfig> rows = pills(8);
        rows[2] = pill("Volume");
        rows[2].actionType = "dial";
        rows[2].hotkey = "sys:volume:up";
        rows[2].script = ccw;
        rows[4] = pill("Folder");
        rows[4].actionType = "submenu";
        rows[4].children = std::vector<SliceConfig>{pill("x")};
        openOn({layer("A", rows)});
        // Whatever opening the ring recorded is dropped, leaving the calls made from the press
        // onwards.
        StandInCalls::clear();
        ring->ringHand().handlePanelClick(from(seat));
        // Seat 2 must give a dial press and another seat a folder press, so 2 and 4 are the seats
        // that work here; the rest hold plain pills. A failed ASSERT leaves this helper but not
        // the test that called it.
        ASSERT_TRUE(seat == 2 ? ring->ringHand().dialPress().has_value()
                              : ring->ringHand().folderPress().has_value());
    }
    // The point is dereferenced unchecked, so the ring must be open and have a pill on `seat`.
    Point from(int seat) const { return *ring->ringGeometry().pillScreenPoint(seat); }
    // `d` points from the pill straight out along its spoke.
    Point pulled(int seat, double d) const {
        const Point p = from(seat);
        const Point c = hub();
        // `p - c` is as long as the distance it is divided by, so the added vector is exactly `d`
        // long. With the hub at (0, 0) and the pill at (100, 0), a pull of 84 gives (184, 0). A
        // pill lying on the hub would divide by zero.
        return p + (p - c) * (d / p.distance(c));
    }
    void drag(Point to) { engine.onPanelMouseDragged(to); }
};

TEST_F(TearTest, AFolderPullsOutBelowTheThresholdAndTearsAtIt) {
    struct Case {
        double pillSize, shortPull, threshold;
    };
    // The thresholds fit one and a half pill sizes rounded to a whole point: 56 gives 84, and 57
    // gives 85.5, so 86. The pull of 85.9 shows the rounding matters, since it is past 85.5 and
    // still must not tear.
    for (const Case c : {Case{56, 83.9, 84}, Case{57, 85.9, 86}}) {
        pillSize(c.pillSize);
        pressOn(4);
        drag(pulled(4, c.shortPull));
        ASSERT_TRUE(model->tearPullOut.peek());
        EXPECT_EQ(model->tearPullOut.peek()->index, 4);
        EXPECT_EQ(model->tearPullOut.peek()->t, 0);
        EXPECT_FALSE(model->strandCut.peek());
        EXPECT_TRUE(ring->isVisible());
        // Reaching the threshold exactly is enough; the comparison is "at least", as the log line
        // below says.
        drag(pulled(4, c.threshold));
        EXPECT_EQ(model->strandCut.peek(), 4);
        EXPECT_EQ(model->tornIndex.peek(), 4);
        EXPECT_FALSE(ring->ringHand().folderPress());
        EXPECT_FALSE(ring->isVisible());
        // The casts drop the decimals `std::to_string` would print for a double, giving "84" and
        // not "84.000000".
        const std::string cut = "[TEAR] pull " + std::to_string(int(c.threshold)) +
                                " ≥ threshold " + std::to_string(int(c.threshold)) +
                                " → the strand cuts";
        EXPECT_EQ(logged(cut).size(), 1u);
        EXPECT_TRUE(FolderStripController::shared().pendingTear());
        EXPECT_TRUE(FolderStripController::shared().ghostRiding);
        EXPECT_EQ(logged("[LIFECYCLE] dismiss reason=folder tear-out").size(), 1u);
        FolderStripController::shared().tearCancelled();  // the newborn goes, for the next case
        clearLog();
        // The same model serves both rounds, and the next one expects `strandCut` to be empty
        // before its own tear.
        model->tearPullOut = std::nullopt;
        model->strandCut = std::nullopt;
        model->tornIndex = std::nullopt;
    }
}

TEST_F(TearTest, AnOpenFolderClosesBeforeTheRingGoes) {
    pillSize(56);
    // With a frame clock the folder's close takes time, which lets the test look at the state
    // between the cut and the dismissal.
    withFrameClock();
    // Fanned out, the bloom's close runs first; not yet fanned out, it has no run to wait for.
    for (const bool fanned : {true, false}) {
        pressOn(4);
        // The open folder is written straight into the model, with no hover or click to open it.
        model->satelliteParent = 4;
        model->fanOpen = fanned;
        model->satelliteSlices = *model->slices.peek()[4].children;
        // The press was taken before the folder was marked open, so it has to be told that it
        // began on an open one.
        ring->ringHand().folderPressForTesting()->wasOpen = true;
        drag(pulled(4, 90));
        EXPECT_EQ(model->strandCut.peek(), 4);
        // The strand is cut and the folder let go at once in both rounds; only the torn index and
        // the dismissal wait for the bloom.
        EXPECT_FALSE(model->satelliteParent.peek());
        if (fanned) {
            EXPECT_FALSE(model->tornIndex.peek()) << "set once the folder has closed";
            EXPECT_TRUE(ring->isVisible());
            advance(1);
        }
        EXPECT_EQ(model->tornIndex.peek(), 4);
        EXPECT_FALSE(ring->isVisible());
        EXPECT_EQ(logged("[TEAR] the folder closed on the pill at (").size(), 1u);
        EXPECT_EQ(logged("[LIFECYCLE] dismiss reason=folder tear-out").size(), 1u);
        clearLog();
        model->tornIndex = std::nullopt;
        model->strandCut = std::nullopt;
        // The tear hid the ring, so it is shown again before the next round presses on it.
        ring->setVisible(true);
    }
}

TEST_F(TearTest, ARefusedTearFlashesTheStripAndSpringsHome) {
    pillSize(56);
    pressOn(4);
    const SliceConfig folder = model->slices.peek()[4];
    // Giving the folder a strip before the pull is what makes the tear refusable.
    FolderStripController::shared().show(folder, {300, 300}, std::nullopt, "main");
    const auto strip = FolderStripController::shared().strip(folder.id);
    ASSERT_TRUE(strip);
    // The first drag, 40 of the 84 points needed, stays below the threshold; the second crosses it
    // and meets the refusal.
    drag(pulled(4, 40));
    drag(pulled(4, 90));
    EXPECT_TRUE(strip->model->marked.peek()) << "the open strip is flashed";
    EXPECT_FALSE(FolderStripController::shared().pendingTear());
    EXPECT_EQ(ring->ringHand().tearRefusedFolder(), folder.id);
    // The refusal ends the press although the button was not released, and the ring stays open.
    EXPECT_FALSE(ring->ringHand().folderPress());
    EXPECT_TRUE(ring->isVisible());
    EXPECT_EQ(logged("[TEAR] pull 90 ≥ threshold, but 'Folder' already has a strip → refused")
                  .size(),
              1u);
    // A refused tear ends in the same spring as a release below the threshold, so it logs the same
    // line.
    EXPECT_EQ(logged("[TEAR] released short of the threshold → springs back home").size(), 1u);
}

TEST_F(TearTest, TheSpringHomeShrinksTheDriftAndThenClearsThePullOut) {
    withFrameClock();
    pressOn(4);
    drag(pulled(4, 30));
    // The drift is stepped by hand once, so there is a known stretch to compare with before the
    // release.
    ring->ringHand().stepTearDrift();
    const platform::Size drift0 = model->tearPullOut.peek()->drift;
    // One step must bring the pill nearly all of the 30 points; otherwise the later "smaller than
    // before" would prove little.
    ASSERT_GT(std::hypot(drift0.width, drift0.height), 29);
    engine.onPanelMouseUp(pulled(4, 30));
    // Early in the spring the pull-out still exists but is shorter. Two seconds later both it and
    // the spring itself must be gone.
    advance(0.05);
    ASSERT_TRUE(model->tearPullOut.peek());
    const platform::Size mid = model->tearPullOut.peek()->drift;
    EXPECT_LT(std::hypot(mid.width, mid.height), std::hypot(drift0.width, drift0.height));
    advance(2);
    EXPECT_FALSE(model->tearPullOut.peek());
    EXPECT_FALSE(ring->ringHand().tearPress().tearSpring);
}

TEST_F(TearTest, ADialTearsIntoItsPanelWithTheRingsAppOnlyInAContextRing) {
    pillSize(56);
    const pid_t music = desktop().launch({0, "com.apple.Music", "Music", "", ""}).pid;
    const pid_t front = desktop().launch({0, "com.apple.TextEdit", "TextEdit", "", ""}).pid;
    const Point kAway{100, 100};
    struct Case {
        TriggerStep::Lane lane;
        bool focusesMusic;
    };
    // The bundle id is the same in both rounds, so the lane alone decides whether Music comes to
    // the front.
    for (const Case& c : {Case{TriggerStep::Lane::context, true},
                          Case{TriggerStep::Lane::main, false}}) {
        // The context round leaves Music in front, so TextEdit is activated again at the start of
        // each round.
        desktop().activate(front);
        pointerAt(kAway);
        ring->stateForTesting().lane = c.lane;
        ring->stateForTesting().contextualBundleId = "com.apple.Music";
        pressOn(2, "cmd+z");
        drag(pulled(2, 20));
        ASSERT_TRUE(model->tearPullOut.peek());
        // Below the threshold a dial gets a pull-out for its seat with all other values at zero.
        EXPECT_EQ(*model->tearPullOut.peek(), (KestramondModel::TearPullOut{2, {}, 0, {}}));
        const Point torn = pulled(2, 90);
        journal().clear();
        drag(torn);
        EXPECT_FALSE(model->tearPullOut.peek());
        EXPECT_EQ(model->tornIndex.peek(), 2);
        EXPECT_EQ(logged("[DIALTEAR] 'Volume' torn out at 90 pt").size(), 1u);
        EXPECT_EQ(logged("[LIFECYCLE] dismiss reason=dial torn out").size(), 1u);
        // The panel opens where the pill was drawn, the pointer left where it is; its keys go to
        // the ring's app only on a context ring.
        EXPECT_TRUE(DialController::shared().isOpen());
        // The hand is 90 points from the seat at the tear, so the panel may open no farther from
        // the seat than the hand has gone.
        EXPECT_LE(DialController::shared().centre().distance(from(2)), 90);
        // `drag` hands points to the engine without moving the simulated pointer, so any change
        // here would come from the panel opening.
        EXPECT_EQ(platform::Pointer::shared().location(), kAway);
        EXPECT_EQ(logged(" from caller — the pointer stays").size(), 1u);
        EXPECT_EQ(desktop().frontApp()->pid == music, c.focusesMusic);
        // The hold passes on to the panel's drag, which starts at the tear point and already
        // counts as moved.
        EXPECT_EQ(HotkeyManager::dialDrag.start(), torn);
        EXPECT_TRUE(HotkeyManager::dialDrag.moved());
        DialController::shared().close();
        clearLog();
        model->tornIndex = std::nullopt;
        ring->setVisible(true);
    }
}

TEST_F(TearTest, AHeldCardFollowsTheHandThenTearsIntoTheAppsStrip) {
    pillSize(56);
    openOn({layer("A", pills(4))});
    SliceConfig app = pill("Safari");
    app.bundleId = "com.apple.Safari";
    const Point start{600, 400};
    // The card press is planted directly, so no preview has to be brought up first.
    ring->ringHand().tearPressForTesting().cardPress =
        TearPressState::CardPress{start, app, "com.apple.Safari"};
    StandInCalls::clear();
    // With pills of 56 the card tears at 84 as well: 83 points only carry it, by the full offset
    // from where the press began, and one more point tears it.
    drag(start + Point{0, 83});
    EXPECT_EQ(ring->ringFolders().windowCard().carry, (Point{0, 83}));
    EXPECT_TRUE(ring->isVisible());
    drag(start + Point{0, 84});
    EXPECT_FALSE(ring->ringHand().tearPress().cardPress);
    const auto& tear = FolderStripController::shared().pendingTear();
    ASSERT_TRUE(tear);
    EXPECT_EQ(tear->app, "com.apple.Safari");
    EXPECT_EQ(tear->windowsOf, "com.apple.Safari");
    EXPECT_EQ(logged("[CARDTEAR] the preview is pulled out → com.apple.Safari's windows as a strip")
                  .size(),
              1u);
    EXPECT_EQ(logged("[LIFECYCLE] dismiss reason=preview tear-out").size(), 1u);
}

}  // namespace
}  // namespace kestramond::testing
