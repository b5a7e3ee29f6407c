// The refresh cycle: which clock marks which band, when the run loop applies the dirty bands,
// tracked and loose passes, groups per model, structural re-tracks, the moving window, offscreen
// copies and the dependency check.

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

#include "BandFixture.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/view/clocks/FolderBackLight.h"
#include "Kestramond/view/layers/RingLayerBand.h"
#include "Kestramond/view/sprites/SpriteFamilies.h"
#include "Platform/drawing/Transaction.h"

namespace kestramond {
namespace {

using K = RingBandSlot::Kind;
using platform::Point;

// Unlike the placement tests, these go through the whole cycle: a band is marked dirty, a pass
// builds its sprites with the installed builder, and the result is placed. Time moves only by
// advance(), so the windows of 0.05 s can be tested exactly.
class RefreshCycleTest : public testing::BandFixture {
protected:
    // Applies everything and leaves every band clean.
    void settleBands() {
        RingLayerView::applyDirty();
        // Work waiting on the main queue, such as a re-track after a model write, can mark bands
        // again. The second apply picks those up.
        runUntilIdle();
        RingLayerView::applyDirty();
    }
};

TEST_F(RefreshCycleTest, NothingDirtyAppliesNothingAndOpensNoTransaction) {
    // The return value is the number of bands applied. A new band starts dirty, so it accounts for
    // the 1 below.
    EXPECT_EQ(RingLayerView::applyDirty(), 0);
    RingLayerView& b = band(RingBandSlot::petals());
    EXPECT_EQ(RingLayerView::applyDirty(), 1);
    // The commit count is taken after the first pass, so an empty transaction opened by the idle
    // call would still show.
    const auto commits = platform::drawing::Transaction::commits();
    EXPECT_FALSE(b.poseDirty);
    EXPECT_EQ(RingLayerView::applyDirty(), 0);
    EXPECT_EQ(platform::drawing::Transaction::commits(), commits);
}

TEST_F(RefreshCycleTest, ClocksMarkTheBandsTheyAreRoutedTo) {
    const RingBandSlot slots[] = {
        RingBandSlot::rootRows(0),
        RingBandSlot::petals(),
        RingBandSlot::altRows(ArrangeSurface::root, 0),
        RingBandSlot::parkedAlts(true),
        RingBandSlot::greyMarks(ArrangeSurface::root),
        RingBandSlot::bodyRows(0),
        RingBandSlot::coverRows(),
        RingBandSlot::inkBodies(),
        RingBandSlot::emptyBoxes(ArrangeSurface::satellite),
        RingBandSlot::gooField(),
    };
    // There is one band for each of ten kinds, so a row also proves which bands stay clean: the
    // hub lean must mark the goo band and leave the other nine alone.
    for (const RingBandSlot& s : slots) band(s);
    const struct {
        const char* name;
        std::function<void()> change;
        std::vector<K> marked;  // empty: every band
        // Whether the clock also makes pieces be described again. The leans, the reveal and the
        // hand only move things, while the emergence, favicons, windows and back light can change
        // what a piece shows.
        bool content;
    } rows[] = {
        {"hub lean", [&] { model.hubLean.setTilt(platform::Size(1, 0)); }, {K::gooField}, false},
        {"folder lean",
         [&] { model.folderLean.setTilt(platform::Size(0, 1)); },
         {K::rootRows, K::petals, K::gooField},
         false},
        {"alternate reveal",
         [&] { model.setAltRevealT(0.5); },
         {K::altRows, K::parkedAlts, K::greyMarks, K::emptyBoxes},
         false},
        {"hand", [&] { model.setEditDragOffset(platform::Size(3, 4)); }, {}, false},
        {"emergence", [&] { model.emergence.bodyT = 0.4; }, {}, true},
        {"favicons", [] { FaviconCache::shared().generation = 7; }, {}, true},
        {"windows",
         [] {
             RunningWindows::shared().counts = {{"a", 1}};
         },
         {},
         true},
        {"back light", [] { FolderBackLight::shared().set(2, 30.0); }, {}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The previous row's marks must be gone, or they would pass for marks made by this row's
        // change.
        settleBands();
        for (const auto& b : bands) ASSERT_FALSE(b->poseDirty);
        row.change();
        for (const auto& b : bands) {
            // An empty list means a mark is wanted on every band. Otherwise the count of the
            // band's kind is 0 or 1 and serves as the yes or no.
            const bool want = row.marked.empty() ||
                              std::count(row.marked.begin(), row.marked.end(), b->slot.kind);
            EXPECT_EQ(b->poseDirty, want) << b->slot.description();
            EXPECT_EQ(b->contentDirty, want && row.content) << b->slot.description();
        }
    }
}

TEST_F(RefreshCycleTest, AWaitWithinTheFrameClocksWindowAppliesNothing) {
    RingLayerView& b = band(RingBandSlot::petals());
    // The tick applies the new, still dirty band itself and starts the 0.05 s in which the run
    // loop leaves dirty bands to the frame clock.
    RingLayerView::frameTick(false, &model);
    EXPECT_FALSE(b.poseDirty);
    b.dirty("test");
    // At 0.04 s the wait is not over, so a turn of the run loop must leave the band dirty.
    advance(0.04);
    turn();
    EXPECT_TRUE(b.poseDirty);
    // 1000.05 − 1000 falls a hair short of 0.05 on the manual clock; it still counts as over.
    advance(0.01);
    turn();
    EXPECT_FALSE(b.poseDirty);
}

TEST_F(RefreshCycleTest, ABandWithoutAWindowWaitsForOne) {
    RingLayerView& b = band(RingBandSlot::petals(), content, false);
    // A band without a window is passed over but keeps its mark, so the change is not lost and is
    // applied once the band joins the host's window.
    EXPECT_EQ(RingLayerView::applyDirty(), 0);
    EXPECT_TRUE(b.poseDirty);
    host->addSubview(bands.back());
    EXPECT_EQ(RingLayerView::applyDirty(), 1);
    EXPECT_FALSE(b.poseDirty);
}

TEST_F(RefreshCycleTest, TwoModelsMakeTwoGroupsEachWithItsOwnScope) {
    KestramondModel preview;
    preview.isOffscreenCopy = true;
    const KestramondContent previewContent{&preview};
    std::vector<const KestramondModel*> scopes;
    SpritePass::install(K::petals, [&](const KestramondContent&, const RingBandSlot&) {
        // The builder notes which model the scope names while it runs, which gives both the
        // grouping and the order of the builds.
        scopes.push_back(BandScope::model);
        return std::vector<RingSprite>{};
    });
    // The bands are made in the order preview, model, preview, yet the builds run preview,
    // preview, model. Bands of one model are built together, and the groups follow the order of
    // their first band.
    band(RingBandSlot::petals(), previewContent);
    band(RingBandSlot::petals());
    band(RingBandSlot::petals(), previewContent);
    EXPECT_EQ(RingLayerView::applyDirty(), 3);
    EXPECT_EQ(scopes, (std::vector<const KestramondModel*>{&preview, &preview, &model}));
    EXPECT_TRUE(RingLayerView::ringArmed.count(&model));
    EXPECT_TRUE(RingLayerView::ringArmed.count(&preview));
}

TEST_F(RefreshCycleTest, EveryBandOfAPassSharesOneMemo) {
    int computed = 0;
    const auto builder = [&](const KestramondContent& c, const RingBandSlot&) {
        // All three kinds ask for the same model and pill, so within one pass the first build
        // computes the point and the other two read it.
        BandScope::rememberPillCenter(c.model, 3, [&] {
            ++computed;
            return Point(1, 2);
        });
        return std::vector<RingSprite>{};
    };
    for (K kind : {K::rootRows, K::petals, K::bodyRows}) SpritePass::install(kind, builder);
    band(RingBandSlot::rootRows(0));
    band(RingBandSlot::petals());
    band(RingBandSlot::bodyRows(0));
    RingLayerView::applyDirty();
    EXPECT_EQ(computed, 1);
    // The memo must end with its pass; a point kept longer could be out of date after the next
    // model write.
    EXPECT_EQ(BandScope::depth, 0);
    EXPECT_TRUE(BandScope::points.empty());
    // A loose pass of two bands: one computation again.
    bands[0]->dirty("test");
    bands[2]->dirty("test");
    RingLayerView::applyDirty();
    EXPECT_EQ(computed, 2);
}

TEST_F(RefreshCycleTest, OneWriteRetracksTheRingOnce) {
    int builds = 0;
    // Reading hoveredSlice inside a tracked build is what ties the ring to it. Without that read,
    // the writes below would not cause a build.
    SpritePass::install(K::petals, [&](const KestramondContent& c, const RingBandSlot&) {
        ++builds;
        (void)c.model->hoveredSlice();
        return std::vector<RingSprite>{};
    });
    RingLayerView& a = band(RingBandSlot::petals());
    RingLayerView& b = band(RingBandSlot::petals());
    RingLayerView::applyDirty();
    EXPECT_EQ(builds, 2);
    model.hoveredSlice = 2;
    // The first write uses up the tracking, and it is armed again only by the next tracked pass.
    // The second write therefore adds no work, but its value is still seen because the build runs
    // later.
    model.hoveredSlice = 3;  // the tracking is spent: one re-track only
    EXPECT_TRUE(RingLayerView::ringArmed.count(&model));  // until the main queue runs
    runUntilIdle();
    EXPECT_FALSE(a.untracked);
    EXPECT_FALSE(a.poseDirty);
    EXPECT_FALSE(b.poseDirty);
    // Two builds at first plus two for a single re-track make 4; a re-track for each write would
    // have made 6.
    EXPECT_EQ(builds, 4);
    EXPECT_TRUE(RingLayerView::ringArmed.count(&model));
}

TEST_F(RefreshCycleTest, ANewIdRetracksTheRingAndADroppedIdIsPlaced) {
    std::vector<RingSprite> list = {sprite("a", {50, 50}), sprite("b", {80, 50})};
    serve(K::petals, &list);
    RingLayerView& b = band(RingBandSlot::petals());
    // A second band of the same model, never marked by hand, shows whether a pass covers one band
    // or the whole ring.
    RingLayerView& other = band(RingBandSlot::rootRows(0));
    RingLayerView::applyDirty();
    const int tracked = SpritePass::builds();
    // A dropped id: a loose build, placed.
    list.pop_back();
    b.dirty("test");
    RingLayerView::applyDirty();
    // A loose pass builds just the marked band. Losing an id needs no new tracking, so it ends
    // there.
    EXPECT_EQ(SpritePass::builds(), tracked + 1);
    EXPECT_EQ(b.layers.count("b"), 0u);
    // A new id: the whole ring is tracked again, the clean band too.
    list.push_back(sprite("c", {20, 20}));
    b.dirty("test");
    RingLayerView::applyDirty();
    // One build for the dropped id, one loose build that meets the new id, then two more as both
    // bands are tracked again: four in all.
    EXPECT_EQ(SpritePass::builds(), tracked + 1 + 1 + 2);
    // The set is replaced and not added to: "b" is gone as well as "c" being new.
    EXPECT_EQ(b.trackedIDs, (SpriteIds{"a", "c"}));
    EXPECT_FALSE(other.poseDirty);
}

TEST_F(RefreshCycleTest, InsideTheMovingWindowBandsAreBuiltLooseAndRetrackedAfter) {
    std::vector<RingSprite> list = {sprite("a", {50, 50})};
    serve(K::petals, &list);
    RingLayerView& b = band(RingBandSlot::petals());
    RingLayerView::applyDirty();
    list.push_back(sprite("new", {90, 90}));
    // A moving tick opens a short window in which bands are built without tracking, so a new id is
    // placed without the cost of a re-track on each frame. The untracked flag remembers that one
    // is still owed.
    RingLayerView::frameTick(true, &model);
    EXPECT_TRUE(b.untracked);
    EXPECT_EQ(b.layers.count("new"), 1u);  // placed although new
    advance(1.0 / 60);
    RingLayerView::frameTick(false, &model);  // still inside the window: loose again
    EXPECT_TRUE(b.untracked);
    // This tick comes about 0.067 s after the moving one, past the window, so it pays the owed
    // re-track and "new" joins the tracked ids.
    advance(0.05);
    RingLayerView::frameTick(false, &model);
    EXPECT_FALSE(b.untracked);
    EXPECT_TRUE(b.trackedIDs.count("new"));
}

TEST_F(RefreshCycleTest, AMovingTickWithoutARingMarksEveryBand) {
    KestramondModel preview;
    const KestramondContent previewContent{&preview};
    RingLayerView& mine = band(RingBandSlot::petals());
    RingLayerView& theirs = band(RingBandSlot::petals(), previewContent, false);
    RingLayerView::applyDirty();
    // The pass above skipped this band for lack of a window and left its mark, so the test clears
    // it by hand to see a new one.
    theirs.poseDirty = false;
    // With no model named, the tick reaches the bands of both models. The one with a window is
    // marked and applied within the same call, so it ends clean.
    RingLayerView::frameTick(true, nullptr);
    EXPECT_TRUE(theirs.poseDirty);  // no window: marked, not applied
    EXPECT_FALSE(mine.poseDirty);
}

TEST_F(RefreshCycleTest, SettingContentOfTheSameModelKeepsTheSubscriptions) {
    RingLayerView& b = band(RingBandSlot::gooField());
    const std::size_t subscribed = model.emergence.objectWillChange.subscriberCount();
    // A new content value that points to the same model must not subscribe again, or each tree
    // update would add a subscriber.
    b.setContent(KestramondContent{&model});
    EXPECT_EQ(model.emergence.objectWillChange.subscriberCount(), subscribed);
    KestramondModel other;
    b.setContent(KestramondContent{&other});
    EXPECT_EQ(b.watched, &other);
    // Switching models gives back the old subscription, hence one fewer; otherwise the old model
    // would go on marking this band.
    EXPECT_EQ(model.emergence.objectWillChange.subscriberCount(), subscribed - 1);
}

TEST_F(RefreshCycleTest, AnOffscreenCopysBandUpdatedByTheTreeIsAppliedAtOnce) {
    KestramondModel preview;
    preview.isOffscreenCopy = true;
    const KestramondContent previewContent{&preview};
    RingLayerView& b = band(RingBandSlot::petals(), previewContent);
    RingLayerView::applyDirty();
    platform::ui::RepresentableContext ctx;
    ctx.transaction.disablesAnimations = true;
    // The update both marks and applies this band, so the copy is up to date when the call
    // returns, with no turn of the run loop needed.
    RingLayerBand{previewContent, RingBandSlot::petals()}.updateView(b, ctx);
    EXPECT_FALSE(b.poseDirty);
    // The ring's own band waits for the run loop.
    RingLayerView& ring = band(RingBandSlot::petals());
    RingLayerView::applyDirty();
    RingLayerBand{content, RingBandSlot::petals()}.updateView(ring, ctx);
    EXPECT_TRUE(ring.poseDirty);
}

TEST_F(RefreshCycleTest, AnUpdateStampsTheEasingTimeUnlessAnimationsAreDisabled) {
    RingLayerView& b = band(RingBandSlot::petals());
    platform::ui::RepresentableContext ctx;
    ctx.transaction.disablesAnimations = true;
    const double before = RingLayerView::lastEasingUpdate;
    // Switching animations off affects only the time stamp: the band still takes its new slot.
    RingLayerBand{content, RingBandSlot::bodyRows(2)}.updateView(b, ctx);
    EXPECT_EQ(RingLayerView::lastEasingUpdate, before);
    EXPECT_EQ(b.slot, RingBandSlot::bodyRows(2));
    ctx.transaction.disablesAnimations = false;
    ctx.environment.colorScheme = platform::ui::ColorScheme::light;
    RingLayerBand{content, RingBandSlot::bodyRows(2)}.updateView(b, ctx);
    // Placing later compares the time with this stamp to decide whether a recede change eases.
    EXPECT_EQ(RingLayerView::lastEasingUpdate, platform::Clock::shared().mediaTime());
    EXPECT_EQ(b.scheme, platform::ui::ColorScheme::light);
}

TEST_F(RefreshCycleTest, TheCopyClockRunsOnlyForAnOffscreenCopysGooBandInAWindow) {
    KestramondModel preview;
    preview.isOffscreenCopy = true;
    const KestramondContent previewContent{&preview};
    RingLayerView& goo = band(RingBandSlot::gooField(), previewContent);
    RingLayerView& petals = band(RingBandSlot::petals(), previewContent);
    band(RingBandSlot::gooField());  // the ring's own goo band
    // Of the three bands only this one meets all the conditions: the petals band belongs to the
    // copy but is not the goo, and the last band is goo but belongs to the ring.
    ASSERT_TRUE(goo.copyClock);
    EXPECT_TRUE(goo.copyClock->isValid());
    EXPECT_DOUBLE_EQ(goo.copyClock->interval(), 1.0 / 60);
    EXPECT_FALSE(petals.copyClock);
    EXPECT_FALSE(bands.back()->copyClock);
    // Its fires apply dirty bands without waiting for the run loop's observer.
    RingLayerView::applyDirty();
    RingLayerView::frameTick(false, nullptr);  // the observer now waits 0.05 s
    petals.dirty("test");
    // One interval of the copy clock is about 0.017 s, well inside the 0.05 s in which the
    // observer holds back. The petals band can only have been applied by the goo band's clock.
    advance(1.0 / 60);
    EXPECT_FALSE(petals.poseDirty);
    // The first band is the goo. Leaving the window drops its clock, so none keeps firing for a
    // view that is not shown.
    bands[0]->removeFromSuperview();
    EXPECT_FALSE(goo.copyClock);
}

TEST_F(RefreshCycleTest, ApplyAllMarksEveryBandOfASubtree) {
    RingLayerView& a = band(RingBandSlot::petals());
    RingLayerView& b = band(RingBandSlot::gooField());
    RingLayerView::applyDirty();
    // Despite its name, the call only marks: both bands are still dirty afterwards and wait for
    // the next pass.
    RingLayerView::applyAll(*host);
    EXPECT_TRUE(a.poseDirty);
    EXPECT_TRUE(b.poseDirty);
}

TEST_F(RefreshCycleTest, EveryPassEndsTheSpriteFamiliesMemo) {
    band(RingBandSlot::petals());
    const int before = SpriteFamilies::ended;
    RingLayerView::applyDirty();
    // start, the tracked pass, end
    EXPECT_EQ(SpriteFamilies::ended, before + 3);
}

// This test verifies that a pass started from inside a band build (a pass within a pass)
// leaves each band showing the sprites of its latest placement, as the ring loses pills: the
// inner pass builds lists of its own instead of writing over those the outer pass holds.
TEST_F(RefreshCycleTest, APassWithinABandBuildLeavesEachBandItsOwnSprites) {
    RingLayerView& root = band(RingBandSlot::rootRows(0));
    bool inside = false;
    int inner = 0;
    SpritePass::install(K::coverRows, [&](const KestramondContent&, const RingBandSlot&) {
        // The flag lets one build in each round start an inner pass. Without it, an inner pass
        // that builds this band again would start another and never end.
        if (!inside) {
            inside = true;
            root.dirty("inner");
            inner += RingLayerView::applyDirty();
        }
        return std::vector<RingSprite>{};
    });
    band(RingBandSlot::coverRows());
    // The ring shrinks from 6 to 3 and then grows to 5, so a list written over in place would show
    // leftovers or missing pills.
    for (int pills : {6, 3, 5}) {
        const std::vector<SliceConfig> rows(static_cast<std::size_t>(pills));  // new ids
        model.slices = rows;
        inside = false;
        inner = 0;
        root.dirty("test");
        settleBands();
        // Guards the test itself: if no inner pass had applied a band, the checks below would pass
        // without testing anything.
        EXPECT_GT(inner, 0) << pills;
        std::vector<std::string> shown;
        for (const auto& [id, layer] : root.layers) shown.push_back(id);
        std::vector<std::string> want;
        for (const SliceConfig& row : rows) want.push_back("root:" + row.id.toString());
        // Both lists are sorted because the order in which the map yields its ids says nothing
        // about the order of the pills.
        std::sort(shown.begin(), shown.end());
        std::sort(want.begin(), want.end());
        EXPECT_EQ(shown, want) << pills;
        // The map could be right while a stray layer remained in the tree, so the sublayers are
        // counted too.
        EXPECT_EQ(root.root->sublayers().size(), want.size()) << pills;
    }
}

TEST_F(RefreshCycleTest, ReasonsAreNotCountedInANormalBuild) {
    RingLayerView& b = band(RingBandSlot::petals());
    b.dirty("x");
    EXPECT_TRUE(RingLayerView::whyDirty.empty());
}

TEST_F(RefreshCycleTest, ReasonsAreCountedInADeveloperBuild) {
    // The developer build is switched on before the band is marked, since reasons are counted at
    // the moment of marking. Two marks with one reason add up to 2 even though the band was
    // already dirty.
    devBuild();
    RingLayerView& b = band(RingBandSlot::petals());
    b.dirty("x");
    b.dirty("x");
    EXPECT_EQ(RingLayerView::whyDirty["x"], 2);
}

TEST_F(RefreshCycleTest, TheDependencyCheckReportsABandThatMovesWithAnUnroutedClock) {
    devBuild();
    captureLog();
    // A petals band whose sprite follows the hub's lean, which is routed to the goo band only.
    SpritePass::install(K::petals, [&](const KestramondContent& c, const RingBandSlot&) {
        RingSprite s = sprite("petal:1", {10.4, -3.7});
        // A tilt of 1 moves the sprite by 10 points, from 10.4 to 20.4.
        s.position.x += c.model->hubLean.tilt().width * 10;
        return std::vector<RingSprite>{s};
    });
    RingLayerView& b = band(RingBandSlot::petals());
    RingLayerView::applyDirty();
    advance(1);
    model.hubLean.setTilt(platform::Size(1, 0));
    // The write leaves the band clean because the hub's lean is not routed to petals. The check
    // runs later from the queue, builds the band's sprites and finds that they moved anyway.
    EXPECT_FALSE(b.poseDirty);
    runUntilIdle();
    auto dep = lines("[BAND-DEP]");
    ASSERT_EQ(dep.size(), 1u);
    // Coordinates are cut toward zero, not rounded down: 10.4 prints as 10, 20.4 as 20, and -3.7
    // as -3 where rounding down would give -4.
    EXPECT_EQ(dep[0],
              "[BAND-DEP] petals moves with the hub's lean (petal:1: 10,-3 → 20,-3) — add "
              "it to readsHubLean");
    EXPECT_TRUE(b.depLogged.count("the hub's lean"));
    RingLayerView::applyDirty();
    advance(1);
    // The sprite moves again, to 30.4, but the band has already noted this subject and stays
    // silent.
    model.hubLean.setTilt(platform::Size(2, 0));
    runUntilIdle();
    EXPECT_EQ(lines("[BAND-DEP]").size(), 1u);  // once per subject
}

TEST_F(RefreshCycleTest, TheDependencyLinePrintsANonFiniteCoordinateAsItIs) {
    devBuild();
    captureLog();
    SpritePass::install(K::petals, [&](const KestramondContent& c, const RingBandSlot&) {
        // Converting NaN to an integer is undefined in C++, so the line has to print it as it is,
        // while 5.9 is still cut to 5.
        RingSprite s = sprite("petal:1", {std::numeric_limits<double>::quiet_NaN(), 5.9});
        // The position reads the same before and after, so the opacity, going from 1 to 0.5,
        // supplies a plain difference for the check to report.
        s.opacity = 1 - c.model->hubLean.tilt().width * 0.5;
        return std::vector<RingSprite>{s};
    });
    band(RingBandSlot::petals());
    RingLayerView::applyDirty();
    advance(1);
    model.hubLean.setTilt(platform::Size(1, 0));
    runUntilIdle();
    const auto dep = lines("[BAND-DEP]");
    ASSERT_EQ(dep.size(), 1u);
    EXPECT_NE(dep[0].find("(petal:1: nan,5 → nan,5)"), std::string::npos) << dep[0];
}

TEST_F(RefreshCycleTest, ANormalBuildWritesNoDeveloperLine) {
    captureLog();
    // Much the same builder as in the dependency test, where it does produce a line; here the
    // build is not a developer one.
    SpritePass::install(K::petals, [&](const KestramondContent& c, const RingBandSlot&) {
        RingSprite s = sprite("petal:1", {10, 10});
        s.position.x += c.model->hubLean.tilt().width * 10;
        return std::vector<RingSprite>{s};
    });
    band(RingBandSlot::petals());
    // Several rounds, 1.5 s apart, each with a lean and a timer tick, give a report that comes
    // late or at intervals the chance to appear.
    for (int i = 0; i < 3; ++i) {
        RingLayerView::applyDirty();
        advance(1.5);
        model.hubLean.setTilt(platform::Size(i + 1, 0));
        model.pomodoroTick = i + 1;
        runUntilIdle();
    }
    // The message after the check is evaluated only when it fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(logged.empty()) << logged.front();
    EXPECT_TRUE(RingLayerView::whyDirty.empty());
    // Bands were applied in each round, yet the cost counter stays at zero because costs are not
    // gathered in a normal build.
    EXPECT_EQ(RingLayerView::cost.applies, 0);
}

}  // namespace
}  // namespace kestramond
