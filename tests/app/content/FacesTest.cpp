// Which face a pill shows and how far its coin has turned: flip frames from the layer flip, a
// latched, frozen or substituted alternate, the silhouette's morph, body specs, the parked
// alternate's dot and the face view's metrics and hints.

#include "ContentFixture.h"
#include "Kestramond/dials/DialController.h"
#include "Kestramond/view/layers/BandScope.h"
#include "Platform/sim/SimAudio.h"

namespace kestramond {
namespace {

// Sets model state by hand and checks what the content view derives from it: the flip frame of a
// pill, then the face, outline radius, body fill, parked dot and hints. The helpers write to the
// fixture's shared model, and the content view reads that same model when asked, so a state change
// must come before the query it is meant to affect. The exception is a band pass, where the first
// frame computed for a pill and surface is kept.
class FacesTest : public testing::ContentFixture {
protected:
    // Root pill 1 gets an alternate in its own row.
    SliceConfig withAlt(SliceConfig main, SliceConfig alt) {
        // The alternate is attached before the row is stored, so the returned copy and row 1 carry
        // the same id and the same alternate. A second call in one test replaces row 1.
        main.setAltAction(std::move(alt));
        std::vector<SliceConfig> rows = model.slices();
        rows[1] = main;
        model.slices = rows;
        return main;
    }
    void flipTo(double t) {
        // Only the position changes; the copy keeps the spring's other fields as the model had
        // them.
        FlipSpring s = model.ringFlip();
        s.t = t;
        model.ringFlip = s;
    }
};

TEST_F(FacesTest, FlipFramesFollowTheRingFlip) {
    const SliceConfig p = withAlt(pill("main"), pill("alt"));
    struct Case {
        double t;
        FlipFrame frame;
    };
    // Degrees are 180 times t and the radius fraction is t, both held at 0 for a negative t. At
    // 0.5 that gives 90 degrees, and the alternate already shows. At 0.0005 the coin stands at
    // 0.09 degrees but counts as at rest, while the undershoot of -0.2 is drawn flat yet still
    // counts as turning.
    for (const Case& c :
         {Case{0.5, {90, 0.5, true, true, 180}}, Case{0.0005, {0.09, 0.0005, false, false, 0}},
          Case{-0.2, {0, 0, false, true, 0}}, Case{1, {180, 1, true, false, 180}}}) {
        flipTo(c.t);
        const FlipFrame f = content.flipFrameNow(p, PillSurface::root);
        EXPECT_NEAR(f.degrees, c.frame.degrees, 1e-9) << c.t;
        EXPECT_NEAR(f.radiusFraction, c.frame.radiusFraction, 1e-12) << c.t;
        EXPECT_EQ(f.showsAlternate, c.frame.showsAlternate) << c.t;
        EXPECT_EQ(f.isTurning, c.frame.isTurning) << c.t;
        EXPECT_EQ(f.counterTurn, c.frame.counterTurn) << c.t;
    }
    // A pill without an alternate rests whatever the flip.
    EXPECT_EQ(content.flipFrameNow(model.slices()[0], PillSurface::root), FlipFrame{});
}

TEST_F(FacesTest, LatchedFrozenAndArrangedFrames) {
    const SliceConfig p = withAlt(pill("main"), pill("alt"));
    model.altLatchedPillID = p.id;
    // A latched pill gives the same frame as a finished flip although the ring's own flip was
    // never moved. Arrange mode overrides the latch and puts the pill back on its main face.
    EXPECT_EQ(content.flipFrameNow(p, PillSurface::root), (FlipFrame{180, 1, true, false, 180}));
    model.editArrangeMode = true;
    EXPECT_EQ(content.flipFrameNow(p, PillSurface::root), FlipFrame{});
    model.editArrangeMode = false;
    // The latch is cleared so that the frozen flip alone decides the frames below.
    model.altLatchedPillID = std::nullopt;

    // The freeze holds for the root surface only. The guard's face follows the same split, so one
    // pill answers "alt" on the root and "main" as a petal.
    model.rootFlipFreeze = 1.0;
    EXPECT_TRUE(content.flipFrameNow(p, PillSurface::root).showsAlternate);
    EXPECT_FALSE(content.flipFrameNow(p, PillSurface::satellite).showsAlternate);
    EXPECT_EQ(content.guardFace(p).label, "alt");
    EXPECT_EQ(content.guardFace(p, PillSurface::satellite).label, "main");
}

TEST_F(FacesTest, SubstitutedAlternateTurnsItsFaceButNotItsBody) {
    SliceConfig sub = pill("sub");
    sub.isAltSubstituted = true;
    // The face turns by 0.7 × 180 = 126 degrees, but the pill already stands in for the alternate,
    // so there is no other face to switch to and the radius fraction stays 0.
    flipTo(0.7);
    const FlipFrame f = content.flipFrameNow(sub, PillSurface::root);
    EXPECT_NEAR(f.degrees, 126, 1e-9);
    EXPECT_FALSE(f.showsAlternate);
    EXPECT_EQ(f.radiusFraction, 0);
    EXPECT_EQ(f.counterTurn, 180);
}

TEST_F(FacesTest, SilhouetteMorphsOnlyBetweenFolderAndNot) {
    SliceConfig dial = pill("dial");
    dial.actionType = "dial";
    const SliceConfig folderMain = withAlt(folder("f"), pill("alt"));
    // A folder is a circle of radius 31, half the pill size of 62, and a plain pill has corners of
    // 16. A quarter of the way through the flip, folder to plain gives 27.25 and plain to folder
    // gives 19.75.
    flipTo(0.25);
    EXPECT_NEAR(content.silhouetteRadius(folderMain, PillSurface::root), 31 + (16 - 31) * 0.25,
                1e-9);
    const SliceConfig dialMain = withAlt(dial, pill("alt"));
    EXPECT_EQ(content.silhouetteRadius(dialMain, PillSurface::root), 31);  // round throughout
    const SliceConfig plain = withAlt(pill("plain"), folder("altFolder"));
    EXPECT_NEAR(content.silhouetteRadius(plain, PillSurface::root), 16 + (31 - 16) * 0.25, 1e-9);
    // On the compass the radius no longer depends on a folder: the pill made with 3 is round and
    // the one made with 2 has the plain corners.
    model.menuKind = RingKind::compass;
    EXPECT_EQ(content.silhouetteRadius(pill("odd", 3), PillSurface::root), 31);
    EXPECT_EQ(content.silhouetteRadius(pill("even", 2), PillSurface::root), 16);
}

TEST_F(FacesTest, BodySpecFillsOnceEmergenceStarts) {
    SliceConfig tinted = pill("t");
    tinted.tint = "#3366CC";
    model.primedPulse = model.emergePulse();  // a primed open: bodyT counts
    struct Case {
        double e;
        double alpha;
    };
    // Opacity is bodyT divided by 0.001 and capped at 1, so 0.0005 gives one half. At 0 the fill
    // is present but fully transparent, unlike an untinted pill, which has no fill at all.
    for (const Case& c : {Case{0, 0}, Case{0.0005, 0.5}, Case{0.001, 1}, Case{0.4, 1}}) {
        model.emergence.bodyT = c.e;
        const PillBodySpec spec = content.bodySpec(tinted, 0);
        ASSERT_TRUE(spec.fill) << c.e;
        EXPECT_NEAR(spec.fill->namedOpacity(), c.alpha, 1e-9) << c.e;
        EXPECT_EQ(spec.radius, 16);
        EXPECT_EQ(spec.size, 62);
    }
    EXPECT_FALSE(content.bodySpec(pill("plain"), 0).fill);
}

TEST_F(FacesTest, OnePassComputesEachFlipFrameOnce) {
    const SliceConfig p = withAlt(pill("main"), pill("alt"));
    BandScope::Pass pass(model);
    const FlipFrame first = content.flipFrame(p, PillSurface::root);
    // The flip moves after the first frame was stored, so an equal second answer can only come
    // from the pass. The satellite query has no stored frame yet and therefore sees the new flip.
    flipTo(1);
    EXPECT_EQ(content.flipFrame(p, PillSurface::root), first);
    EXPECT_TRUE(content.flipFrame(p, PillSurface::satellite).showsAlternate);  // its own key
    EXPECT_EQ(BandScope::flips.size(), 2u);
}

TEST_F(FacesTest, ParkedDotOfABlankSeat) {
    std::vector<SliceConfig> rows = model.slices();
    SliceConfig blank = SliceConfig::blank(platform::Uuid::random());
    rows[4] = blank;
    SliceConfig parked = pill("parked");
    // The dot needs a blank seat and another pill's alternate whose slot names that seat. Seat 3
    // holds an ordinary pill, seat 8 lies past the eight rows, and an open folder hides the dot
    // even on seat 4.
    parked.slot = 4;
    rows[0].setAltAction(parked);
    rows[0].slot = 0;
    model.slices = rows;
    EXPECT_TRUE(content.parkedAltDotShows(4));
    EXPECT_FALSE(content.parkedAltDotShows(3));
    EXPECT_FALSE(content.parkedAltDotShows(8));
    model.satelliteParent = 0;
    EXPECT_FALSE(content.parkedAltDotShows(4));
}

TEST_F(FacesTest, FaceMetricsAndHints) {
    SliceConfig dial = pill("vol");
    dial.actionType = "dial";
    dial.hotkey = "sys:volume+";
    dial.script = "sys:volume-";
    audio().setOutputVolume(platform::sim::SimAudio::kBuiltInOutput, 0.25f);
    DialController::glanceLevel(DialController::Readout::volume);  // read in the background
    // The level is read in the background, so the queue must drain before a face can show 0.25.
    runUntilIdle();
    const PillFaceView plain = content.pillFace(dial, false);
    EXPECT_FALSE(plain.hint);
    EXPECT_EQ(plain.m.pillSize, 62);
    EXPECT_TRUE(plain.m.appIconFace);
    EXPECT_TRUE(plain.m.metered);
    const PillFaceView level = content.pillFace(dial, true);
    ASSERT_TRUE(level.hint);
    EXPECT_EQ(*level.hint, FaceHint::level(0.25));
    // A turn in progress on this dial's id brings out the hint even when the caller did not ask
    // for one.
    model.setMenuDialTurn(MenuDialTurn{dial.id, 1});
    EXPECT_TRUE(content.pillFace(dial, false).hint);
}

}  // namespace
}  // namespace kestramond
