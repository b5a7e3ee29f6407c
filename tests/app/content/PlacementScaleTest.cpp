// Where a root pill is drawn and with which clock, who owns its body, its cover's rules, and its
// scale and opacity orders; a petal's order; badges, holes, the alarm's blur and dial hints.

#include <algorithm>

#include "ContentFixture.h"
#include "Kestramond/actions/AppVolume.h"
#include "Kestramond/dials/DialController.h"
#include "Kestramond/view/layers/BandScope.h"
#include "KestramondCore/layout/RootLayout.h"
#include "Platform/sim/Desktop.h"
#include "Platform/sim/SimAudio.h"

namespace kestramond {
namespace {

using platform::Point;

// The cases share the fixture's model and content view and change the model between reads, so the
// order of assignments inside a case matters: what one step sets still holds for the next unless
// it is reset. The expected numbers assume the fixture's eight root pills, indices 0 to 7, a pill
// size of 62, and h() as the canvas centre on both axes.
class PlacementScaleTest : public testing::ContentFixture {
protected:
    // A dial row keeps its two turn commands in fields that other actions use otherwise: cw goes
    // into hotkey and ccw into script.
    static SliceConfig dialPill(const std::string& cw, const std::string& ccw) {
        SliceConfig d = pill("dial");
        d.actionType = "dial";
        d.hotkey = cw;
        d.script = ccw;
        return d;
    }
};

// Index 8 is the first one past the eight pills and -1 lies before them. Both fall back to the
// centre instead of reading outside the rows.
TEST_F(PlacementScaleTest, IndexPastTheCountIsTheCentreAtClockZero) {
    const auto at = content.rootPlacement(8, "test", nullptr);
    expectNear(at.drawn, Point(h(), h()));
    EXPECT_EQ(at.clock, 0);
    expectNear(content.emergedPosition(-1), Point(h(), h()));
}

// The live placement is a straight line from the centre to the pill's seat, walked by bodyT: at
// 0.5 the pill is halfway along, and the clock handed back is that same bodyT.
TEST_F(PlacementScaleTest, ArrangeModeUsesTheLivePlacement) {
    model.editArrangeMode = true;
    // Priming the pulse marks this open as started. An open whose pulse is not primed keeps its
    // pills at clock 0, whatever bodyT says.
    model.primedPulse = model.emergePulse();
    for (double t : {0.0, 0.5, 1.0}) {
        model.emergence.bodyT = t;
        const Point p = content.pillCenter(3);
        const auto at = content.rootPlacement(3, "test", nullptr);
        expectNear(at.drawn, Point(h() + t * (p.x - h()), h() + t * (p.y - h())));
        EXPECT_EQ(at.clock, t);
    }
}

// A picture maps pill IDs to places worked out beforehand. A pill found in it is drawn there, and
// a pill missing from it takes the live placement, so an incomplete picture still yields a
// position.
TEST_F(PlacementScaleTest, PictureByIDWinsAndAMissingIDFallsBackToLive) {
    model.primedPulse = model.emergePulse();
    const auto picture = content.rootPictureByID(1.0);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->size(), 8u);
    // The lookup goes by the ID of row 2 and not by position, since the order inside the picture
    // is not promised to match the rows.
    const auto placed = std::find_if(picture->begin(), picture->end(), [&](const RootPlaced& p) {
        return p.id == model.slices()[2].id;
    });
    ASSERT_NE(placed, picture->end());
    const auto at = content.rootPlacement(2, "goo", &*picture);
    // Places in the picture are measured from the ring's centre, so h() is added on both axes to
    // reach canvas coordinates.
    expectNear(at.drawn, Point(placed->drawn.x + h(), placed->drawn.y + h()));
    const KestramondContent::RootPictureByID empty;
    // With bodyT at 0 the live placement is exactly the centre, which tells the fallback apart
    // from the place the full picture gave.
    model.emergence.bodyT = 0;
    expectNear(content.rootPlacement(2, "goo", &empty).drawn, Point(h(), h()));
}

// The first number of the sample is the tension, and it gates the shake: at 0 the held pill rests
// exactly on its seat though the other two numbers are set, and at 0.5 it moves by more than half
// a point.
TEST_F(PlacementScaleTest, ChargeShakeOnlyAboveZeroTension) {
    model.editArrangeMode = true;  // the live placement
    model.primedPulse = model.emergePulse();
    // The charge acts on the held pill, so pill 1 has to be the sticky one before the sample can
    // move it.
    model.stickySelection = 1;
    model.armCharge = ArmCharge::Sample{0, 0.5, 80};
    const Point still = content.rootPlacement(1, "t", nullptr).drawn;
    expectNear(still, content.pillCenter(1));
    model.armCharge = ArmCharge::Sample{0.5, 0.5, 80};
    const Point shaken = content.rootPlacement(1, "t", nullptr).drawn;
    EXPECT_GT(std::hypot(shaken.x - still.x, shaken.y - still.y), 0.5);
}

// While a pass is alive, the first answer for a pill's position and body owner is kept and handed
// out again, so all layers drawn in one pass agree even when the model changes between them.
TEST_F(PlacementScaleTest, OnePassPlacesAndOwnsEachPillOnce) {
    model.primedPulse = model.emergePulse();
    // The pass has to exist before the first read and lives to the end of the scope; the answers
    // below are kept under it.
    BandScope::Pass pass(model);
    const Point first = content.emergedPosition(0);
    const RootBodyOwner owner = content.rootBodyOwner(0);
    // Both changes bear on placement, yet the pass must go on giving the position and owner it
    // found first.
    model.orbitScale = 2;
    model.editArrangeMode = true;
    expectNear(content.emergedPosition(0), first);
    EXPECT_EQ(content.rootBodyOwner(0), owner);
    EXPECT_TRUE(BandScope::points.count(BandScope::emergedPositionKey(0)));
    // An index past the rows has no pill to own a body, and the answer is the canvas.
    EXPECT_EQ(content.rootBodyOwner(9), RootBodyOwner::canvas);
}

// A cover hides under its body when the ring is presented, the goo is fully present, the flip has
// faded fully in and the pill is not receded. Starting from the state where all of these hold, the
// first half breaks one at a time.
TEST_F(PlacementScaleTest, CoverRules) {
    model.isPresented = true;
    content.gooState->present = 1;
    EXPECT_TRUE(content.coverHidesUnderBody(0));
    // Nearly present is not enough: 0.998 already brings the cover back, so the threshold lies
    // above it.
    content.gooState->present = 0.998;
    EXPECT_FALSE(content.coverHidesUnderBody(0));
    content.gooState->present = 1;
    model.flipFade = 0.99;
    EXPECT_FALSE(content.coverHidesUnderBody(0));
    model.flipFade = 1;
    // An open folder at 3 makes pill 0 recede, which is enough to keep its cover although the goo
    // and the flip are back at 1.
    model.satelliteParent = 3;
    EXPECT_FALSE(content.coverHidesUnderBody(0));

    // The cover follows the hover swell the goo stored for its pill, here 1.2, and with no charge
    // in play it takes that value unchanged.
    content.gooState->hoverSwell[2] = {1.2, 0};
    EXPECT_DOUBLE_EQ(content.coverSwell(2), 1.2);
    content.gooState->charge = 0.004;
    content.gooState->chargeFull = 0.5;
    model.folderShrinkIndex = 2;  // the shrinking folder takes even a tiny charge
    // The charge shrinks the swell by charge times chargeFull: 0.004 * 0.5 = 0.002, so 1.2 becomes
    // 1.1976.
    EXPECT_DOUBLE_EQ(content.coverSwell(2), 1.2 * (1 - 0.004 * 0.5));
    // A pill without a stored swell reads 1, the neutral scale. Petal 2 reads 1 as well, since the
    // entry above belongs to root pill 2 and must not leak to the other surface.
    EXPECT_EQ(content.hoverSwellNow(PillSurface::root, 5), 1);
    EXPECT_EQ(content.hoverSwellNow(PillSurface::satellite, 2), 1);
}

// Straight edges need no sampling and give their end points. The second argument sets how many
// points a curve is cut into, so the 6 adds nothing between a rectangle's corners.
TEST_F(PlacementScaleTest, OutlinePointsOfARectangleAreItsCorners) {
    platform::drawing::Path path = platform::drawing::Path::rect(platform::Rect(0, 0, 4, 2));
    const auto points = KestramondContent::outlinePoints(path, 6);
    // Four is a lower bound that guards the indexing below; further points after the corners are
    // allowed.
    ASSERT_GE(points.size(), 4u);
    expectNear(points[0], Point(0, 0));
    expectNear(points[1], Point(4, 0));
    expectNear(points[2], Point(4, 2));
    expectNear(points[3], Point(0, 2));

    platform::drawing::Path curve;
    curve.moveTo({0, 0});
    curve.quadTo({1, 1}, {2, 0});
    curve.cubicTo({3, 1}, {4, 1}, {5, 0});
    curve.close();
    // With 3 steps per curve the walk gives 1 + 3 + 3 = 7 points. Index 3 therefore ends the first
    // curve at (2, 0) and index 6 ends the second at (5, 0), so both curves reach their exact end
    // points.
    const auto walked = KestramondContent::outlinePoints(curve, 3);
    ASSERT_EQ(walked.size(), 7u);  // the move, 3 per curve, nothing for the close
    expectNear(walked[3], Point(2, 0));
    expectNear(walked[6], Point(5, 0));
}

// Several states can want to scale the same pill, and one wins instead of all being multiplied.
// From strongest to weakest among those combined here: folder shrink or the drain of a held pill,
// then the press. The states are piled up on pill 2 to show which one gives the number.
TEST_F(PlacementScaleTest, RootScaleOrder) {
    model.pressIndex = 2;
    model.pressDepth = 0;
    // A pressed pill starts swollen at 1.08 for depth 0 and sinks to 0.9 at depth 1.
    EXPECT_DOUBLE_EQ(content.rootPillScale(2), 1.08);
    model.pressDepth = 1;
    EXPECT_DOUBLE_EQ(content.rootPillScale(2), 0.9);
    model.folderShrinkIndex = 2;
    model.folderShrinkProgress = 0.5;
    EXPECT_DOUBLE_EQ(content.rootPillScale(2), 1.06);  // the folder shrink wins
    model.folderShrinkIndex = std::nullopt;
    model.stickySelection = 2;
    model.stickyIsCancel = true;  // a cancel gets no drain swell
    model.armDrain = 0.5;
    EXPECT_DOUBLE_EQ(content.rootPillScale(2), 0.9);
    model.stickyIsCancel = false;
    // The drain now beats the press that is still set: 1 + 0.09 * 0.5 = 1.045 instead of 0.9.
    EXPECT_DOUBLE_EQ(content.rootPillScale(2), 1 + 0.09 * 0.5);

    // With the hold and the press gone, no state claims the pill and its scale is left to hover.
    model.stickySelection = std::nullopt;
    model.pressIndex = std::nullopt;
    const auto parts = content.rootContentScaleParts(2);
    EXPECT_TRUE(parts.hover);
    model.compassTransition = CompassTransition::leaning(2, 0.1);
    model.appearance = [] {
        AppearanceConfig a;
        a.hubSize = 40;  // below the pill: the ratio at once
        return a;
    }();
    // Leaning on a pill brings it toward the hub's size, 40 / 62 or about 0.645. This also takes
    // the scale away from hover, so the two cannot fight over it.
    EXPECT_DOUBLE_EQ(content.rootPillScale(2), 40.0 / 62);
    EXPECT_FALSE(content.rootContentScaleParts(2).hover);
}

// On the compass ring a pill's slot picks its scale: slot 3 gives 0.6 and slot 2 gives 1. The row
// index plays no part, which is why row 0 is the one given slot 3.
TEST_F(PlacementScaleTest, CompassSeatFactors) {
    std::vector<SliceConfig> rows = model.slices();
    rows[0].slot = 3;
    rows[1].slot = 2;
    model.slices = rows;
    // Outside the compass ring the slot has no influence on the scale, so the same rows all start
    // at 1.
    EXPECT_EQ(content.rootPillScale(0), 1);
    model.menuKind = RingKind::compass;
    EXPECT_DOUBLE_EQ(content.rootPillScale(0), 0.6);
    EXPECT_EQ(content.rootPillScale(1), 1);
    EXPECT_EQ(content.rootPillScale(2), 1);
}

// A press and an arm fill on the same pill are resolved in opposite orders on the two surfaces.
// Sharing one order between them would change how either the petals or the root pills look.
TEST_F(PlacementScaleTest, PetalScaleOrderDiffersFromTheRoot) {
    model.pressIndex = 1;
    model.pressIsSatellite = true;
    model.pressDepth = 1;
    model.armFillIndex = 1;
    model.armFillIsSatellite = true;
    model.armFillProgress = 1;
    EXPECT_DOUBLE_EQ(content.satellitePetalScale(1), 1.09);  // arm fill before press
    // Clearing both satellite flags moves the same press and the same full arm fill from petal 1
    // to root pill 1.
    model.armFillIsSatellite = false;
    model.pressIsSatellite = false;
    model.armFillIndex = 1;
    model.pressIndex = 1;
    EXPECT_DOUBLE_EQ(content.rootPillScale(1), 0.9);  // press before arm fill
    // Petal 3 has neither a press nor a fill and stays at the neutral scale.
    EXPECT_EQ(content.pillInteractionScale(PillSurface::satellite, 3), 1);
}

// The dimming states are ranked and not multiplied: a receded pill that also misses the search is
// 0.3, not 0.3 * 0.25. The table gives the winner for each mix of states.
TEST_F(PlacementScaleTest, OpacityOrder) {
    struct Case {
        const char* name;
        std::function<void(KestramondModel&)> set;
        int index;
        // isMatch says whether the pill fits the search, and body asks for the opacity of its
        // body. A disabled pill shows the difference: 0.3 with body false, but 1 with body true.
        bool isMatch, body;
        double opacity;
    };
    const std::vector<Case> cases = {
        {"plain", [](KestramondModel&) {}, 0, true, false, 1},
        {"search miss", [](KestramondModel&) {}, 0, false, false, 0.25},
        {"receded beats a miss", [](KestramondModel& m) { m.satelliteParent = 3; }, 0, false, false,
         0.3},
        {"receded in arrange",
         [](KestramondModel& m) {
             m.satelliteParent = 3;
             // Arrange mode pushes a receded pill further back, from 0.3 to 0.1.
             m.editArrangeMode = true;
         },
         0, true, false, 0.1},
        {"beneath returning",
         [](KestramondModel& m) {
             m.satCloseParent = 3;
             // A closing folder does not by itself dim the others. It depends on the ring's state:
             // while returning they are already back at 1, and while beneath they stay at 0.3.
             m.closingRing = KestramondModel::ClosingRing::returning;
         },
         0, true, false, 1},
        {"beneath closing",
         [](KestramondModel& m) {
             m.satCloseParent = 3;
             m.closingRing = KestramondModel::ClosingRing::beneath;
         },
         0, true, false, 0.3},
        {"disabled", [](KestramondModel& m) { m.disabledRootIndices = std::set<int>{0}; }, 0, true,
         false, 0.3},
        {"disabled body", [](KestramondModel& m) { m.disabledRootIndices = std::set<int>{0}; }, 0,
         true, true, 1},
        {"held dims others", [](KestramondModel& m) { m.stickySelection = 2; }, 0, true, false,
         0.78},
        {"held cancel dims none",
         [](KestramondModel& m) {
             m.stickySelection = 2;
             // A held cancel leaves the other pills at 1, where an ordinary hold on pill 2 dims
             // them to 0.78.
             m.stickyIsCancel = true;
         },
         0, true, false, 1},
        {"torn", [](KestramondModel& m) { m.tornIndex = 0; }, 0, true, true, 0},
        {"compass lean",
         [](KestramondModel& m) { m.compassTransition = CompassTransition::leaning(2, 0.5); }, 0,
         true, false, 0.65},
        {"leaned-on disabled",
         [](KestramondModel& m) {
             // The pill being leaned on is exempt from the disabled dimming, so it shows at 1
             // instead of 0.3.
             m.compassTransition = CompassTransition::leaning(0, 0.5);
             m.disabledRootIndices = std::set<int>{0};
         },
         0, true, false, 1},
    };
    for (const Case& c : cases) {
        // Each case gets a fresh model, so no state carries over from the one before. The view
        // keeps a pointer to it, so the model is declared first and outlives the view.
        KestramondModel m;
        m.slices = model.slices();
        c.set(m);
        KestramondContent view{&m};
        EXPECT_DOUBLE_EQ(view.rootPillOpacity(c.index, c.isMatch, c.body), c.opacity) << c.name;
    }
    AppearanceConfig glass;
    glass.glassPad = true;
    model.appearance = glass;
    model.satelliteParent = 3;
    // These are the inputs of the case where receding beats a miss. The glass pad alone lifts the
    // result from 0.3 to 0.755.
    EXPECT_DOUBLE_EQ(content.rootPillOpacity(0, false, false), 0.755);

    SliceConfig blank = SliceConfig::blank(platform::Uuid::random());
    std::vector<SliceConfig> rows = model.slices();
    rows[5] = blank;
    model.slices = rows;
    model.satelliteParent = std::nullopt;
    // A blank row is invisible in arrange mode, even though nothing recedes it and it counts as a
    // match.
    model.editArrangeMode = true;
    EXPECT_EQ(content.rootPillOpacity(5, true, false), 0);
}

// While the ring closes, the bodies are told to close with it, except that of the fired pill,
// which has its own way out. An index past the rows gives no input at all.
TEST_F(PlacementScaleTest, BodyInputWhileClosing) {
    model.emergeKind = KestramondModel::EmergeKind::close;
    model.isPresented = false;
    model.firedPill = FiredPill{PillSurface::root, 4};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(content.rootBodyInput(i)->closing, i != 4) << i;
    EXPECT_FALSE(content.rootBodyInput(8));
    // With folder 1 open, pill 0 is both receded and beneath it, while the folder's own pill does
    // not recede behind itself.
    model.satelliteParent = 1;
    EXPECT_TRUE(content.rootBodyInput(0)->receded);
    EXPECT_TRUE(content.rootBodyInput(0)->beneathFolder);
    EXPECT_FALSE(content.rootBodyInput(1)->receded);
}

// A safeguard badge depends on the kind of row as well as on its settings: a folder asking for
// confirmation and a paste with an undo time get none, while a plain action with the same undo
// time gets the undo badge.
TEST_F(PlacementScaleTest, BadgesHolesAndUndo) {
    SliceConfig f = folder("f");
    f.requireConfirm = true;
    EXPECT_FALSE(content.safeguardBadge(f, false));
    SliceConfig paste = pill("paste");
    paste.actionType = "paste";
    paste.undoSeconds = 2;
    EXPECT_FALSE(content.safeguardBadge(paste, false));
    SliceConfig key = pill("key");
    key.undoSeconds = 2;
    EXPECT_EQ(content.safeguardBadge(key, false), SafeguardBadge(SafeguardBadge::undo));

    std::vector<SliceConfig> rows = model.slices();
    rows[3] = key;
    model.slices = rows;
    const ContextAppBadge::Hole hole = content.rootBadgeHoleShape(3);
    ASSERT_EQ(hole.spots.size(), 1u);
    // The badge cuts one spot out of the pill, and its second number grows with the pill: 0.08 *
    // 62 = 4.96.
    EXPECT_EQ(hole.spots[0], (ContextAppBadge::Spot{20, 0.08 * 62}));
    EXPECT_TRUE(content.rootBadgeHoleShape(2).spots.empty());
    const auto disc = content.safeguardDisc(Point(10, 10), 2);
    // The disc sits toward the lower right, 0.42 of the pill's size from its centre on each axis
    // and stretched by the scale. Here that is 0.42 * 62 * 2 = 52.08, so its centre is at 62.08 on
    // both axes.
    expectNear(disc.c, Point(10 + 0.42 * 62 * 2, 10 + 0.42 * 62 * 2));
    EXPECT_DOUBLE_EQ(disc.r, 23.6);

    model.undoActive = true;
    model.firedPill = FiredPill{PillSurface::root, 3};
    // An active undo on the fired pill is not enough; the badge also waits for a target app to be
    // known.
    EXPECT_FALSE(content.undoBadgeOn(3));
    model.undoTargetApp = std::string("com.example.app");
    EXPECT_TRUE(content.undoBadgeOn(3));
}

// A ringing alarm in manual mode blurs the ring by 7 and makes the root pills recede as if
// something were open over them. In automatic mode the blur is 0.
TEST_F(PlacementScaleTest, AlarmDefocusOnlyInManualMode) {
    Pomodoro ringing;
    ringing.run = Pomodoro::Run::ringing;
    model.pomodoro = ringing;
    EXPECT_EQ(content.alarmDefocus(), 7);
    EXPECT_TRUE(content.rootRecededByOpen(0));
    RadialConfig config = ConfigManager::shared().config();
    config.pomodoroMode = PomodoroMode::auto_;
    // The mode is read from the shared configuration and not from the model, so it has to be saved
    // there before the next read.
    ConfigManager::shared().save(config);
    EXPECT_EQ(content.alarmDefocus(), 0);
}

// Drawing must not wait for the audio system, so hints come from cached levels that are refreshed
// in the background. Each runUntilIdle below marks a point where such a refresh may land.
TEST_F(PlacementScaleTest, DialHintsAndSilence) {
    SliceConfig app = dialPill("app:volume+", "app:volume-");
    app.bundleId = "com.example.player";
    // An app dial whose player is not running has nothing to turn, so it is silent and says so in
    // its hint.
    EXPECT_TRUE(content.dialIsSilent(app));
    EXPECT_EQ(content.dialHint(app), FaceHint::silent());
    // The player runs and opens audio; the process list's change empties the cached answer.
    AppVolume::shared().restore();
    const pid_t player = desktop().launch({0, "com.example.player", "Player", "", ""}).pid;
    audio().addProcess(player, "com.example.player");
    runUntilIdle();
    // The level is put in by hand, so the hint checked below does not depend on what the simulated
    // audio reports for the player.
    AppVolume::shared().levels = {{"com.example.player", 0.3}};
    // A draw answers from the last known answer and reads it again in the background.
    EXPECT_TRUE(content.dialIsSilent(app));
    // The draw above still answered silent but started a new read; letting it finish is what
    // changes the next answer.
    runUntilIdle();
    EXPECT_FALSE(content.dialIsSilent(app));
    EXPECT_EQ(content.dialHint(app), FaceHint::level(0.3));

    const SliceConfig volume = dialPill("sys:volume+", "sys:volume-");
    // The system dial has no app that could be missing, so an unknown level gives an empty hint
    // and not the silent one.
    EXPECT_FALSE(content.dialIsSilent(volume));
    EXPECT_FALSE(content.dialHint(volume));  // no level known yet: it is read in the background
    // 0.75 and the 0.5 below have exact float forms, so comparing them with the double in the hint
    // is exact.
    audio().setOutputVolume(platform::sim::SimAudio::kBuiltInOutput, 0.75f);
    runUntilIdle();
    EXPECT_EQ(content.dialHint(volume), FaceHint::level(0.75));
    // A dial being turned reads its level afresh, not from the glance cache.
    audio().setOutputVolume(platform::sim::SimAudio::kBuiltInOutput, 0.5f);
    // No idle run comes between the volume change and this turn, so a cached answer would still be
    // 0.75. Reading 0.5 shows that the cache was passed over.
    model.setMenuDialTurn(MenuDialTurn{volume.id, 2});
    EXPECT_EQ(content.dialHint(volume), FaceHint::level(0.5));
    EXPECT_FALSE(content.dialHint(pill("plain")));
}

// A dial is found by the ID of its action, which leads to a surface and a row. That pair in turn
// gives the place on the canvas, if the dial can be seen.
TEST_F(PlacementScaleTest, DialRowsAndCentres) {
    std::vector<SliceConfig> rows = model.slices();
    SliceConfig alt = dialPill("sys:volume+", "sys:volume-");
    rows[2].setAltAction(alt);
    model.slices = rows;
    ASSERT_TRUE(content.menuDialRow(alt.id));
    // The dial is the second action of row 2, so its own ID has to lead back to the row that
    // carries it.
    EXPECT_EQ(*content.menuDialRow(alt.id), (KestramondContent::DialRow{PillSurface::root, 2}));
    EXPECT_FALSE(content.menuDialRow(platform::Uuid::random()));

    // The open folder adds its petals to the search, and a petal's ID leads to the satellite
    // surface with its index among the petals.
    openFolder(5, 3);
    const platform::Uuid petal = model.satelliteSlices()[1].id;
    EXPECT_EQ(*content.menuDialRow(petal), (KestramondContent::DialRow{PillSurface::satellite, 1}));
    // A root dial disappears while another pill's folder is open.
    EXPECT_FALSE(content.menuDialCentre({PillSurface::root, 2}));
    std::vector<SliceConfig> petals = model.satelliteSlices();
    // One such petal changes how the whole set is read: petal 1, untouched itself, is no longer
    // found either.
    petals[0].isSyntheticConfirm = true;  // not a folder: petals have no dial rows
    model.satelliteSlices = petals;
    EXPECT_FALSE(content.menuDialRow(petal));
}

}  // namespace
}  // namespace kestramond
