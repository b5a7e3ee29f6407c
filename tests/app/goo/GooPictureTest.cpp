/*
 * Builds goo pictures from a model, two spring states and settable reads, and checks where each
 * body goes: into the shared field, alone as a solo, isolated with its strand, among the fading
 * ones, or nowhere. Bridges are mostly set by hand, and the physics runs only in the last test.
 * Each picture comes from a new builder over the same references, so a change to the model,
 * springs or reads shows in the next one. Building also writes to the folder's springs: it latches
 * petals that stand clear and resets bridges near closing, so the order of builds within a test
 * matters.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/layers/GooPicture.h"
#include "Kestramond/view/layers/GooPictureStore.h"
#include "Kestramond/view/layers/GooStrands.h"
#include "tests/app/goo/GooScene.h"

namespace kestramond::testing {
namespace {

using platform::Point;
using platform::drawing::GooPicture;
using platform::drawing::Path;

class GooPictureTest : public GooFixture {
protected:
    GooPictureBuilder builder() { return GooPictureBuilder(*model, root, sat, hubSwallowT, reads); }
    GooPicture picture() { return builder().gooPicture(); }
    // A root body as the builder makes it for pill i at its seat.
    Path rootBody(int i) { return builder().rootGooBody(i, reads.pillCenter(i), 1, false).path; }
    // Puts a fully open folder on a pill, in the model and in the reads alike, with the parent's
    // body marked as the pill view's. The petals are untinted, so they count as plain bodies until
    // a test colours them.
    void openFolder(int parent, int petals = 3) {
        std::vector<SliceConfig> children;
        for (int j = 0; j < petals; ++j) children.push_back(pill("c" + std::to_string(j)));
        model->satelliteParent = parent;
        model->satelliteSlices = children;
        model->fanOpen = true;
        model->satOpenT = 1;
        reads.owners[parent] = RootBodyOwner::pillView;
    }
    // Compares whole paths exactly, so a body is found only when it was built for the same centre
    // and with the same flags.
    static bool contains(const std::vector<Path>& paths, const Path& p) {
        return std::find(paths.begin(), paths.end(), p) != paths.end();
    }
};

TEST_F(GooPictureTest, ARingWithoutPillsHasOnlyTheHubDisc) {
    model->slices = std::vector<SliceConfig>{};
    const GooPicture p = picture();
    ASSERT_TRUE(p.hubDisc);
    ASSERT_EQ(p.shared.size(), 1u) << "the strands' path, empty here";
    EXPECT_TRUE(p.shared[0].isEmpty());
    EXPECT_TRUE(p.solos.empty());
    EXPECT_TRUE(p.fading.empty());
    EXPECT_FALSE(p.iso);
    // The hub disc is the 64-sample plate outline of the hub.
    EXPECT_EQ(p.hubDisc->elements().size(), 65u);
    EXPECT_NEAR(p.hubDisc->bounds().width(), 64, 0.01);
}

TEST_F(GooPictureTest, ASwallowedHubIsAlsoTheFirstSharedBody) {
    hubSwallowT = 0.5;
    const GooPicture p = picture();
    ASSERT_TRUE(p.hubDisc);
    // The hub appears twice on purpose: as the disc and as a body in the shared field, where it
    // can join the pills.
    EXPECT_EQ(p.shared.front(), *p.hubDisc);
}

TEST_F(GooPictureTest, ThePlainRingPutsCanvasBodiesInTheSharedField) {
    reads.owners[3] = RootBodyOwner::band;
    reads.owners[4] = RootBodyOwner::coloured;
    reads.owners[5] = RootBodyOwner::coloured;
    reads.coverHides.insert(5);
    const GooPicture p = picture();
    // Of eight pills, the band's pill 3 and the coloured pill 4 drop out. Pill 5 is coloured too,
    // but its hidden cover brings its body back, in the variant built with true.
    EXPECT_EQ(p.shared.size(), 7u) << "6 bodies and the strands";
    EXPECT_TRUE(contains(p.shared, rootBody(0)));
    EXPECT_FALSE(contains(p.shared, rootBody(3)));
    EXPECT_FALSE(contains(p.shared, rootBody(4)));
    EXPECT_TRUE(contains(p.shared, builder().rootGooBody(5, reads.pillCenter(5), 1, true).path));
}

TEST_F(GooPictureTest, BadgesPunchHolesUnderThePill) {
    reads.undoBadges.insert(1);
    reads.guardedRoots.insert(1);
    const GooPicture p = picture();
    ASSERT_EQ(p.cuts.size(), 2u);
    const Point c = reads.pillCenter(1);
    // B is 25.2, so the undo hole sits 30 − 12.6 = 17.4 points right of the pill's centre with a
    // radius of 12.6 + 2.268 = 14.868. The guard's hole comes second, 25.2 points below the
    // centre.
    const double B = 0.42 * 60;
    EXPECT_NEAR(p.cuts[0].c.x, c.x + (30 - B / 2), 1e-9);
    EXPECT_NEAR(p.cuts[0].r, B / 2 + 0.09 * B, 1e-9);
    EXPECT_NEAR(p.cuts[1].c.y, c.y + (30 - 4.8), 1e-9);
    EXPECT_NEAR(p.cuts[1].r, 11.8, 1e-9);
    // Two pictures differing only in a hole's radius differ.
    GooPicture other = p;
    // So small a change shows that pictures compare exactly, without a tolerance.
    other.cuts[1].r += 0.001;
    EXPECT_FALSE(other == p);
}

TEST_F(GooPictureTest, ACollapsingRingKeepsOnlyTheReactingFiredPill) {
    model->emergeKind = KestramondModel::EmergeKind::close;
    model->isPresented = false;
    // Just under 0.08, the point below which a closing ring gives up its bodies. At 0.08 itself
    // all eight return, and with the strands' path that makes nine.
    reads.canvasT = 0.07;
    model->firedPill = FiredPill{PillSurface::root, 2};
    model->firePulse = 0.5;
    GooPicture p = picture();
    EXPECT_EQ(p.shared.size(), 2u);
    EXPECT_TRUE(contains(p.shared, rootBody(2)));
    model->firePulse = 1;
    EXPECT_EQ(picture().shared.size(), 1u) << "the pulse has run out";
    // The pulse stays run out at 1, so only the undo window can account for the second path.
    model->undoActive = true;
    EXPECT_EQ(picture().shared.size(), 2u) << "the undo window keeps it";
    reads.canvasT = 0.08;
    EXPECT_EQ(picture().shared.size(), 9u);
}

TEST_F(GooPictureTest, TheTornPillAndCardPillsHaveNoBody) {
    model->tornIndex = 2;
    reads.cardRoots.insert(6);
    const GooPicture p = picture();
    EXPECT_FALSE(contains(p.shared, rootBody(2)));
    EXPECT_FALSE(contains(p.shared, rootBody(6)));
    EXPECT_EQ(p.shared.size(), 7u);
}

TEST_F(GooPictureTest, TheHoveredPillStandsAloneWithItsStrand) {
    model->hoveredSlice = 2;
    root.active.targetIndex = 2;
    root.active.shown = 1;
    root.active.len = 120;
    const GooPicture p = picture();
    ASSERT_TRUE(p.iso);
    EXPECT_EQ(p.iso->body, rootBody(2));
    ASSERT_TRUE(p.iso->strand);
    // Body and strand move into the isolated part together; either one left in the shared field as
    // well would be there twice.
    EXPECT_FALSE(contains(p.shared, rootBody(2)));
    EXPECT_TRUE(p.shared.back().isEmpty()) << "the shared strands leave the root active one out";
}

// A picture built from the paths of one given back is the picture built afresh, whatever the
// frame before held: longer strands, more bodies, a folder, a hub of another shape.
TEST_F(GooPictureTest, APictureBuiltFromRecycledPathsEqualsOneBuiltAfresh) {
    struct Scene {
        const char* name;
        std::function<void()> set;
    };
    // The scenes run in this order on one fixture and add up: the hub stays half swallowed
    // throughout, and a later scene must undo what it does not want, as the three-pill one does
    // with the folder and the bridges. The spare paths carry over too, so a small scene is built
    // from the leftovers of a larger one.
    const Scene scenes[] = {
        {"a plain ring, the hub swallowed", [&] { hubSwallowT = 0.5; }},
        {"a hovered pill and its strand, a fading strand",
         [&] {
             model->hoveredSlice = 2;
             root.active = GooBridge{};
             root.active.targetIndex = 2;
             root.active.shown = 1;
             root.active.len = 120;
             root.fading.targetIndex = 5;
             root.fading.shown = 0.5;
             root.fading.len = 100;
         }},
        {"a folder of seven open", [&] { openFolder(2, 7); }},
        {"three pills, nothing moving",
         [&] {
             model->satelliteParent = std::nullopt;
             model->hoveredSlice = std::nullopt;
             root.active = GooBridge{};
             root.fading = GooBridge{};
             std::vector<SliceConfig> three(model->slices().begin(), model->slices().begin() + 3);
             model->slices = three;
         }},
        {"a compass ring", [&] { model->menuKind = RingKind::compass; }},
    };
    for (const Scene& scene : scenes) {
        SCOPED_TRACE(scene.name);
        scene.set();
        GooPicture built = picture();
        const GooPicture expected = built;  // a copy in storage of its own
        // Recycling takes the picture by move and keeps its paths for reuse, so the copy has to be
        // made first.
        GooPictureStore::recycle(std::move(built));
        // Without spare paths the second build would have nothing to reuse, and the comparison
        // would prove nothing.
        EXPECT_GT(GooPictureStore::sparePaths(), 0u);
        GooPicture again = picture();
        EXPECT_EQ(again, expected);
        GooPictureStore::recycle(std::move(again));
    }
    FolderRimProbe::lastAt.reset();  // the folder scene's rim line
}

TEST_F(GooPictureTest, ArrangeModeSeparatesRootBodiesAndDropsPetals) {
    openFolder(0);
    model->editArrangeMode = true;
    reads.filled.insert(0);
    const GooPicture p = picture();
    // Seven, because the folder's parent, pill 0, goes to the shared field as the arrange disc.
    EXPECT_EQ(p.solos.size(), 7u);
    // The parent is the arrange disc, coloured: a cap spot on 24 points.
    const double d = 60;
    EXPECT_TRUE(contains(p.shared, Path::ellipse(platform::Rect(200 - d / 2, 80 - d / 2, d, d))));
    ASSERT_TRUE(p.capSpot);
    EXPECT_EQ(p.capSpot->outline.size(), 24u);
    EXPECT_EQ(p.capSpot->r, 30);
    EXPECT_EQ(p.shared.size(), 2u) << "the disc and the strands; no petal bodies";
}

TEST_F(GooPictureTest, TheOpenFolderIsItsAnchorOutlineAndItsPetalsJoinNearIt) {
    openFolder(0);
    reads.filled.insert(0);
    std::vector<std::string> lines;
    DebugLog::setOnLine([&](const std::string& line) {
        if (const auto at = line.find("[FOLDERRIM]"); at != std::string::npos)
            lines.push_back(line.substr(at));
    });
    const GooPicture p = picture();
    // Drains the queue while the listener is still set, so a line that arrives through it is
    // counted.
    runUntilIdle();
    // The listener holds a reference to the local list and has to go before the test returns.
    DebugLog::setOnLine(nullptr);
    ASSERT_EQ(lines.size(), 1u) << "the rim probe hears of the open folder";
    EXPECT_EQ(lines[0].rfind("[FOLDERRIM] anchorR=30.0 openT=1.00 tinted=yes", 0), 0u) << lines[0];
    EXPECT_FALSE(contains(p.shared, rootBody(0)));
    ASSERT_TRUE(p.capSpot) << "a coloured parent sets the cap spot, at inset 1";
    EXPECT_EQ(p.capSpot->r, 30);
    EXPECT_NEAR(std::hypot(p.capSpot->outline[0].x, p.capSpot->outline[0].y), 30, 1e-9);
    // Petals at (130, 0), (200, 0), (270, 0): 80 to 106 points from the anchor, 20 to 46 clear of
    // it; blur 7 gives 17.5, so all stand alone and latch.
    EXPECT_EQ(p.solos.size(), 3u);
    EXPECT_EQ(sat.soloLatched, (std::set<int>{0, 1, 2}));
    // The tint cap grows 6 points wider while the folder is closed and fits at open.
    model->satOpenT = 0;
    auto closedCap = builder().tintCap(*p.capSpot);
    EXPECT_EQ(closedCap, std::nullopt) << "an untinted parent has no cap";
    auto pills = model->slices();
    pills[0].tint = "#3366FF";
    model->slices = pills;
    closedCap = builder().tintCap(*p.capSpot);
    ASSERT_TRUE(closedCap);
    EXPECT_NEAR(closedCap->r, 36, 1e-9);
    model->satOpenT = 1;
    EXPECT_NEAR(builder().tintCap(*p.capSpot)->r, 30, 1e-9);
}

TEST_F(GooPictureTest, ALatchedPetalStaysSoloUntilTheFolderClosesUnlessTaken) {
    openFolder(0);
    root.blurNow = 7;
    picture();
    ASSERT_TRUE(sat.soloLatched.count(1));
    // Even if it came back within reach it stays apart...
    root.blurNow = 50;
    // At blur 50 the reach is 2.5 × 50 = 125 points, far more than the 20 to 46 the petals are
    // clear by, so nothing but the latch keeps them apart.
    EXPECT_EQ(picture().solos.size(), 3u);
    // ...unless hovered or bridged.
    model->satelliteHovered = 1;
    EXPECT_EQ(picture().solos.size(), 2u);
    model->satelliteHovered = std::nullopt;
    sat.fading.targetIndex = 2;
    sat.fading.shown = 0.5;
    EXPECT_EQ(picture().fading.size(), 2u) << "the fading strand first, then petal 2";
    // Below 0.05 open the folder starts again.
    model->satOpenT = 0.04;
    // The build itself does the reset: no physics step runs here, yet the folder's fading bridge
    // is cleared afterwards.
    picture();
    EXPECT_EQ(sat.fading.shown, 0);
    EXPECT_EQ(sat.fading.targetIndex, -1);
}

TEST_F(GooPictureTest, ATintedPetalHasABodyOnlyWhenFullyOpenAndNotReacting) {
    openFolder(0, 1);
    // The tint is given both to the reads and to the slice, so the two agree about the petal.
    reads.petalTints[0] = "#FF0000";
    auto pills = model->satelliteSlices();
    pills[0].tint = "#FF0000";
    model->satelliteSlices = pills;
    model->satOpenT = 0.97;
    EXPECT_TRUE(picture().solos.empty());
    // At 0.98 the tinted petal gets its body, 0.98 × 57 = 55.86 points high; at 0.97 it still had
    // none.
    model->satOpenT = 0.98;
    auto p = picture();
    ASSERT_EQ(p.solos.size(), 1u);
    // Solid: inset 3 for its body colour, side 0.98 × 60 × (1 − 3/60).
    EXPECT_NEAR(p.solos[0].bounds().height(), 0.98 * 57, 1e-6);
    reads.reactingPetals.insert(0);
    EXPECT_TRUE(picture().solos.empty());
}

TEST_F(GooPictureTest, AFlippingPetalIsSquashed) {
    openFolder(0, 1);
    reads.petalFlips[0].degrees = 60;
    auto p = picture();
    ASSERT_EQ(p.solos.size(), 1u);
    EXPECT_NEAR(p.solos[0].bounds().width(), 60 * 0.5, 1e-6) << "|cos| for a plain petal";
    reads.petalFlips[0].degrees = 90;
    // The cosine of 90 degrees is 0, so the floor of 0.02 leaves a sliver 1.2 points wide instead
    // of an outline without width.
    EXPECT_NEAR(picture().solos[0].bounds().width(), 60 * 0.02, 1e-6) << "never below 2 %";
    auto pills = model->satelliteSlices();
    pills[0].tint = "#FF0000";
    model->satelliteSlices = pills;
    reads.petalFlips[0].degrees = 60;
    EXPECT_NEAR(picture().solos[0].bounds().width(), 60 * 0.25, 1e-6) << "cos² when solid";
}

TEST_F(GooPictureTest, ACompassTransitionHidesStrandsAndTheHubDisc) {
    // The fading strand is there so that the strands' path would hold something if it were drawn.
    root.fading.targetIndex = 3;
    root.fading.shown = 0.5;
    root.fading.len = 100;
    model->compassTransition = CompassTransition::leaning(1, 0.4);
    GooPicture p = picture();
    EXPECT_FALSE(p.hubDisc);
    // Eight pills and no strands' path at all, unlike a still ring, which carries that path even
    // when it is empty.
    EXPECT_EQ(p.shared.size(), 8u) << "bodies only";
    model->compassTransition = CompassTransition::idle();
    p = picture();
    EXPECT_TRUE(p.hubDisc);
    // The same strand is back once the transition is idle, so it had been left out and not
    // cleared.
    EXPECT_FALSE(p.shared.back().isEmpty());
}

TEST_F(GooPictureTest, ClosingPetalsMeltBackIntoTheFolder) {
    std::vector<SliceConfig> closing{pill("a"), pill("b"), pill("c")};
    closing[2].tint = "#00FF00";
    model->satCloseSlices = closing;
    model->satCloseParent = 0;
    reads.closeAnchor = Point{200, 80};
    reads.closeBloom = GooReads::Bloom{{200, 0}, {{130, 0}, {200, 0}, {270, 0}}};
    reads.leadOuts[1] = {3, 0};
    // Half closed, a petal is half way between the anchor and its seat and half its size, 30
    // points.
    model->satCloseT = 0.5;
    auto bodies = builder().closingPetalBodies();
    ASSERT_EQ(bodies.size(), 2u) << "a tinted petal never has one";
    // Petal 1 returns along the line from the anchor to its seat centre, plus its lead-out.
    const auto b1 = bodies[1].first.bounds();
    EXPECT_NEAR(b1.midX(), 200 + 3, 1e-9);
    EXPECT_NEAR(b1.midY(), 40, 1e-9);
    EXPECT_NEAR(b1.width(), 30, 1e-9);
    // 40 from the anchor, less 30 + 15: within 2.5 blur radii.
    EXPECT_EQ(bodies[1].second, GooField::Layer::shared);
    // Petal 0 at (165, 40): 53 from the anchor, 8 clear of it.
    EXPECT_EQ(bodies[0].second, GooField::Layer::shared);
    // The reach shrinks to 2.5 × 3 = 7.5 points, just under the 8.15 that petal 0 is clear by:
    // hypot(35, 40) − 30 − 15.
    root.blurNow = 3;
    EXPECT_EQ(builder().closingPetalBodies()[0].second, GooField::Layer::solo);
    // A reacting petal stays at its seat centre.
    reads.reactingPetals.insert(0);
    EXPECT_NEAR(builder().closingPetalBodies()[0].first.bounds().midY(), 0, 1e-9);
    // Below 0.08 only while some petal reacts.
    model->satCloseT = 0.07;
    // Petal 0 is still in the reacting set, yet the list is empty until anyPetalReacting is set:
    // the gate looks at that flag and not at the set.
    EXPECT_TRUE(builder().closingPetalBodies().empty());
    reads.anyPetalReacting = true;
    EXPECT_EQ(builder().closingPetalBodies().size(), 2u);
}

TEST_F(GooPictureTest, TheFiredClosingPetalWaitsForItsPulseAndTheUndoWindow) {
    model->satCloseSlices = std::vector<SliceConfig>{pill("a"), pill("b")};
    model->satCloseParent = 0;
    model->satCloseT = 0.5;
    reads.closeAnchor = Point{200, 80};
    reads.closeBloom = GooReads::Bloom{{200, 0}, {{130, 0}, {200, 0}}};
    model->firedPill = FiredPill{PillSurface::satellite, 1};
    model->firePulse = 0.6;
    // The fired petal is left out while its pulse runs or the undo window is open, so one of the
    // two remains. In the closing root ring it is the other way round: there the fired pill is the
    // one kept.
    EXPECT_EQ(builder().closingPetalBodies().size(), 1u);
    model->firePulse = 1;
    model->undoActive = true;
    EXPECT_EQ(builder().closingPetalBodies().size(), 1u);
    model->undoActive = false;
    EXPECT_EQ(builder().closingPetalBodies().size(), 2u);
}

TEST_F(GooPictureTest, TheClosingProbeLineIsRateLimited) {
    model->satCloseSlices = std::vector<SliceConfig>{pill("a")};
    model->satCloseParent = 3;
    model->satCloseT = 0.456;
    reads.closeBloom = GooReads::Bloom{{210.7, -3.9}, {}};
    // The time of the last line is static and shared by all builders. Setting it far back keeps an
    // earlier probe from holding back the first line here.
    GooPictureBuilder::lastCloseProbe = -1e9;
    EXPECT_FALSE(builder().closingProbeLine(100)) << "no fired petal, nothing torn";
    model->firedPill = FiredPill{PillSurface::satellite, 0};
    model->emergeKind = KestramondModel::EmergeKind::close;
    auto line = builder().closingProbeLine(100);
    ASSERT_TRUE(line);
    // Scales are rounded, so 0.456 prints as 0.46, but the centre is cut toward zero: −3.9 becomes
    // −3, where rounding down would give −4.
    EXPECT_EQ(*line,
              "[SATCLOSE] slices=1 parent=Optional(3) rootCount=8 satCloseT=0.46 reach=0.46 "
              "reacting=false emerge=1.00 kind=close presented=true torn=nil pullOut=nil "
              "closeCentre=(210,-3)");
    EXPECT_FALSE(builder().closingProbeLine(100.15));
    // Counts 0.25 s from the line at 100. The refused call at 100.15 did not restart the wait, or
    // this one would come only 0.10 s after it and be refused as well.
    EXPECT_TRUE(builder().closingProbeLine(100.25));
    model->tornIndex = 4;
    EXPECT_TRUE(builder().closingProbeLine(100.31)) << "every 0.05 s while tearing";
}

TEST_F(GooPictureTest, TheTickStepsByMediaTimeAtMost50MsInPiecesOfAFrame) {
    root.lastTime = 10;
    model->hoveredSlice = 2;
    GooSpringState reference;
    GooSpringState referenceSat;
    // Capped at 0.05 s, stepped in three pieces no longer than a 60 Hz frame.
    for (int i = 0; i < 3; ++i)
        GooPhysics::stepGooSpring(*model, {reference, referenceSat, hubSwallowT}, reads, 0.05 / 3);
    // Half a second has passed but only 0.05 s is stepped. The exact comparisons below hold only
    // if the tick cuts that into the same three pieces as the loop above.
    tickGooPhysics(*model, {root, sat, hubSwallowT}, reads, 10.5);
    // The real time is stored, not the capped one, so the lost 0.45 s is never caught up.
    EXPECT_EQ(root.lastTime, 10.5);
    EXPECT_EQ(root.present, reference.present) << "dt capped at 0.05";
    EXPECT_EQ(root.hoverSwell, reference.hoverSwell);
    model->probeHoldsGoo = true;
    tickGooPhysics(*model, {root, sat, hubSwallowT}, reads, 11);
    // A held tick leaves the time alone as well as the springs.
    EXPECT_EQ(root.lastTime, 10.5);
    model->probeHoldsGoo = false;
    tickGooPhysics(*model, {root, sat, hubSwallowT}, reads, 9);
    // The stored time follows the clock back; if it stayed at 10.5, the goo would stand still
    // until the clock had passed that point again.
    EXPECT_EQ(root.lastTime, 9) << "a clock going back steps by 0";
}

}  // namespace
}  // namespace kestramond::testing
