// Which piece specs a placement evaluates, the per-piece watches, the stale-spec check, and the
// sprite cache's hits, misses, limits and developer statistics.

#include <filesystem>
#include <string>
#include <vector>

#include "BandFixture.h"
#include "Kestramond/log/DebugLog.h"
#include "Platform/foundation/Paths.h"
#include "Platform/foundation/UserDefaults.h"

namespace kestramond {
namespace {

using platform::Point;

// Covers the two decisions behind a sprite's picture: place chooses which piece specs to evaluate,
// and SpriteCache decides whether a spec needs a new render. In the first half a band is placed by
// hand with counted specs. A change to a model value that a spec has read fires its watch, which
// puts the piece's key in dirtyPieces by way of the main queue, and the test hands that key to the
// next placement. The second half calls the cache directly and compares render counts before and
// after.
class DescribeTest : public testing::BandFixture {
protected:
    void SetUp() override {
        BandFixture::SetUp();
        view = &band(RingBandSlot::petals(), content, false);
    }
    // A sprite whose face spec counts its evaluations.
    RingSprite counted(std::string id, double opacity, int* evaluations) {
        RingSprite s = sprite(std::move(id), {10, 10});
        s.opacity = opacity;
        KestramondModel* m = &model;
        s.pieces[0].spec = [m, evaluations] {
            ++*evaluations;
            // The tick is read inside the closure, which is what lets the watch notice a later
            // change to it.
            return SpriteSpec(testing::BandFaceSpec{"A", m->pomodoroTick()});
        };
        return s;
    }
    void placeList(std::vector<RingSprite> list, bool describeAll = false) {
        // Set on each call, so a describe-all from an earlier placement cannot carry over.
        view->pendingFlags.describe = describeAll;
        RingLayerView::Build b;
        b.sprites = std::move(list);
        view->place(std::move(b), 0);
    }
    RingLayerView* view = nullptr;
};

TEST_F(DescribeTest, ANewPieceIsDescribedEvenWhileInvisible) {
    int evaluations = 0;
    placeList({counted("a", 0, &evaluations)});
    // A piece without any picture is evaluated even at opacity 0; postponing applies only to
    // pieces that already have one.
    EXPECT_EQ(evaluations, 1);
    EXPECT_TRUE(view->pieceShown["a|face"].spec);
    EXPECT_TRUE(view->armedPieces.count("a|face"));
}

TEST_F(DescribeTest, AnUnchangedPieceCostsNothingOnLaterPasses) {
    int evaluations = 0;
    placeList({counted("a", 1, &evaluations)});
    // The closures are new objects, but the key is known and not flagged, so the spec is not run
    // again.
    placeList({counted("a", 1, &evaluations)});
    EXPECT_EQ(evaluations, 1);
}

TEST_F(DescribeTest, AChangeOfWhatASpecReadFlagsExactlyThatPiece) {
    int evaluations = 0;
    RingSprite other = sprite("b", {30, 10});
    KestramondModel* m = &model;
    // This piece reads a different model value, so a change of the tick must leave it alone.
    other.pieces[0].spec = [m] { return SpriteSpec(m->hoveredSlice().value_or(-1)); };
    placeList({counted("a", 1, &evaluations), other});
    model.pomodoroTick = 5;
    EXPECT_TRUE(view->dirtyPieces.empty());  // handed to the main queue
    runUntilIdle();
    EXPECT_EQ(view->dirtyPieces, (SpriteIds{"a|face"}));
    // A watch fires once; the piece counts as armed again only after its spec has been evaluated
    // anew.
    EXPECT_FALSE(view->armedPieces.count("a|face"));
    // Stands in for the pass that collects the flags. The set is cleared afterwards because moving
    // from it does not promise to leave it empty.
    view->pendingFlags.flagged = std::move(view->dirtyPieces);
    view->dirtyPieces.clear();
    const auto renders = platform::ui::ImageRenderer::renders();
    RingLayerView::Build b;
    b.sprites = {counted("a", 1, &evaluations), other};
    view->place(std::move(b), 0);
    // Both sprites were placed again, yet only the flagged one was evaluated and rendered.
    EXPECT_EQ(evaluations, 2);
    EXPECT_EQ(platform::ui::ImageRenderer::renders(), renders + 1);
    EXPECT_TRUE(view->armedPieces.count("a|face"));
}

// A watch names its band and piece by number. One left waiting by a band that is gone flags
// nothing on a band made after it (which may stand at the same address and number its own
// first piece alike); the later band's own watch still flags its piece.
TEST_F(DescribeTest, AWatchLeftByABandThatIsGoneFlagsNoLaterBand) {
    int evaluations = 0;
    placeList({counted("a", 1, &evaluations)});
    // Destroys the band while its watch on the tick is still waiting. The view pointer is dead
    // from here until the next line sets it again.
    bands.clear();
    view = &band(RingBandSlot::petals(), content, false);
    RingSprite other = sprite("b", {30, 10});
    KestramondModel* m = &model;
    other.pieces[0].spec = [m] { return SpriteSpec(m->hoveredSlice().value_or(-1)); };
    placeList({other});
    ASSERT_TRUE(view->armedPieces.count("b|face"));
    model.pomodoroTick = 5;  // what the gone band's piece read
    runUntilIdle();
    // The old watch has fired by now, but the band number it carries no longer exists, so the new
    // band stays unflagged and its own watch stays armed.
    EXPECT_TRUE(view->dirtyPieces.empty());
    EXPECT_TRUE(view->armedPieces.count("b|face"));
    model.hoveredSlice = 2;
    runUntilIdle();
    EXPECT_EQ(view->dirtyPieces, (SpriteIds{"b|face"}));
}

TEST_F(DescribeTest, AnInvisiblePieceWaitsUntilItCanBeSeen) {
    int evaluations = 0;
    placeList({counted("a", 1, &evaluations)});
    model.pomodoroTick = 1;
    runUntilIdle();
    view->pendingFlags.flagged = {"a|face"};
    RingLayerView::Build hidden;
    // An opacity of 0.0005 is above zero but still counts as invisible, so the flagged piece is
    // noted in deferredUnseen instead of being evaluated.
    hidden.sprites = {counted("a", 0.0005, &evaluations)};
    view->place(std::move(hidden), 0);
    EXPECT_EQ(evaluations, 1);
    EXPECT_TRUE(view->deferredUnseen.count("a|face"));
    const auto renders = platform::ui::ImageRenderer::renders();
    // Now that it can be seen, the postponed piece is evaluated, leaves deferredUnseen and renders
    // once with the tick it missed.
    placeList({counted("a", 0.5, &evaluations)});
    EXPECT_EQ(evaluations, 2);
    EXPECT_FALSE(view->deferredUnseen.count("a|face"));
    EXPECT_EQ(platform::ui::ImageRenderer::renders(), renders + 1);
}

TEST_F(DescribeTest, DescribeAllTakesVisiblePiecesAndPostponesHiddenOnes) {
    int shownCount = 0;
    int hiddenCount = 0;
    placeList({counted("a", 1, &shownCount), counted("b", 1, &hiddenCount)});
    // Both pieces already have pictures, so describing all evaluates a again but only postpones b,
    // whose opacity is now 0.
    placeList({counted("a", 1, &shownCount), counted("b", 0, &hiddenCount)}, true);
    EXPECT_EQ(shownCount, 2);
    EXPECT_EQ(hiddenCount, 1);
    EXPECT_TRUE(view->deferredUnseen.count("b|face"));
}

TEST_F(DescribeTest, TwoPiecesWithOneKeyAreEvaluatedOnce) {
    int evaluations = 0;
    RingSprite s = counted("a", 1, &evaluations);
    // The copy has the same piece key, so both share a|face and the first evaluation serves the
    // second.
    s.pieces.push_back(s.pieces[0]);
    placeList({s});
    EXPECT_EQ(evaluations, 1);
}

TEST_F(DescribeTest, SpecsReadTheModelNotTheMemo) {
    std::vector<const KestramondModel*> seen;
    RingSprite s = sprite("a", {10, 10});
    s.pieces[0].spec = [&seen] {
        seen.push_back(BandScope::model);
        return SpriteSpec(1);
    };
    {
        // With a pass open, the spec must still see no current model. An answer taken from the
        // memo would skip the model reads that the watch depends on. After the placement the pass
        // has its model back.
        BandScope::Pass pass(model);
        placeList({s});
        EXPECT_EQ(BandScope::model, &model);
    }
    EXPECT_EQ(seen, (std::vector<const KestramondModel*>{nullptr}));
}

TEST_F(DescribeTest, AStalePictureIsReportedOnceAtTheSecondCheck) {
    devBuild();
    captureLog();
    int captured = 1;
    const auto make = [&] {
        RingSprite s = sprite("a", {10, 10});
        const int value = captured;  // read outside the closure: the watch cannot see it
        s.pieces[0].spec = [value] { return SpriteSpec(testing::BandFaceSpec{"A", value}); };
        return s;
    };
    placeList({make()});
    captured = 2;
    // Enough placements for both checks to happen. The first mismatch is not reported, the second
    // is, and the single line below shows that it is not repeated after that.
    for (int i = 0; i < 60; ++i) placeList({make()});
    runUntilIdle();
    const auto stale = lines("[SPEC-STALE]");
    ASSERT_EQ(stale.size(), 1u);
    EXPECT_EQ(stale[0],
              "[SPEC-STALE] petals a|face: its picture's inputs changed and its watch did not "
              "fire (tone=1→2) — a value captured outside the spec closure, or a read the watch "
              "cannot see?");
    EXPECT_TRUE(view->specStaleLogged.count("a|face"));
}

// ---- The sprite cache ----

class SpriteCacheTest : public testing::BandFixture {
protected:
    std::optional<platform::drawing::Image> get(
        const std::string& key, int spec, double scale = 2,
        platform::ui::ColorScheme scheme = platform::ui::ColorScheme::dark,
        std::optional<platform::drawing::Appearance> look = std::nullopt) {
        // Size and content are the same on each call, so a miss can come only from the key, spec,
        // scale, scheme or appearance.
        return SpriteCache::image(key, {20, 20}, content, SpriteSpec(spec), scale, scheme, look);
    }
    std::function<platform::ui::View()> content = [] {
        return platform::ui::fill(platform::ui::Circle{}, platform::ui::Color::white(1));
    };
};

TEST_F(SpriteCacheTest, ScaleSchemeAndAppearanceAreEachAMiss) {
    // The counter is shared by the process and never starts at a known number, so tests compare
    // differences.
    const auto renders = platform::ui::ImageRenderer::renders();
    ASSERT_TRUE(get("k", 1));
    get("k", 1);
    EXPECT_EQ(platform::ui::ImageRenderer::renders(), renders + 1);
    get("k", 1, 3);
    get("k", 1, 2, platform::ui::ColorScheme::light);
    get("k", 1, 2, platform::ui::ColorScheme::dark, platform::drawing::Appearance::darkAqua());
    // One render for the first look and one for each of the three variations; the repeated first
    // call added none.
    EXPECT_EQ(platform::ui::ImageRenderer::renders(), renders + 4);
    EXPECT_EQ(SpriteCache::entryCount("k"), 4u);
    get("k", 1);  // the first entry is still there
    EXPECT_EQ(platform::ui::ImageRenderer::renders(), renders + 4);
}

TEST_F(SpriteCacheTest, AKeyKeepsItsFourNewestLooks) {
    // Five looks go into a key that holds four, so spec 1, the oldest, is pushed out while 2 to 5
    // remain.
    for (int spec = 1; spec <= 5; ++spec) get("k", spec);
    EXPECT_EQ(SpriteCache::entryCount("k"), 4u);
    const auto renders = platform::ui::ImageRenderer::renders();
    get("k", 3);  // a hit on an inner entry
    get("k", 2);
    EXPECT_EQ(platform::ui::ImageRenderer::renders(), renders);
    get("k", 1);
    // Spec 1 has to be rendered again, which confirms that it was the one dropped.
    EXPECT_EQ(platform::ui::ImageRenderer::renders(), renders + 1);
}

TEST_F(SpriteCacheTest, TheStoreThatReaches601KeysEmptiesTheCache) {
    for (int i = 0; i < 600; ++i) get("k" + std::to_string(i), 0);
    EXPECT_EQ(SpriteCache::keyCount(), 600u);
    get("k600", 0);
    // The 601st key is stored first and the limit is checked afterwards, so the new entry goes
    // with all the others.
    EXPECT_EQ(SpriteCache::keyCount(), 0u);
    EXPECT_EQ(SpriteCache::entryCount("k600"), 0u);
}

TEST_F(SpriteCacheTest, ASpecOfAnotherTypeNeverMatches) {
    SpriteCache::image("k", {20, 20}, content, SpriteSpec(1), 2, platform::ui::ColorScheme::dark,
                       std::nullopt);
    const auto renders = platform::ui::ImageRenderer::renders();
    // In plain C++ 1 == true holds, so the spec must compare types before values; otherwise this
    // call would get the other picture.
    SpriteCache::image("k", {20, 20}, content, SpriteSpec(true), 2, platform::ui::ColorScheme::dark,
                       std::nullopt);
    EXPECT_EQ(platform::ui::ImageRenderer::renders(), renders + 1);
}

TEST_F(SpriteCacheTest, AFailedRenderIsNotStored) {
    platform::ui::ImageRenderer::setFailing(true);
    EXPECT_FALSE(get("k", 1));
    platform::ui::ImageRenderer::setFailing(false);
    // A stored failure would be served on later calls; with no entry, the next call can try the
    // render again.
    EXPECT_EQ(SpriteCache::keyCount(), 0u);
}

TEST_F(SpriteCacheTest, DeveloperStatisticsNameWhyEachRenderHappened) {
    devBuild();
    // The statistics need both this setting and the developer build.
    platform::UserDefaults::standard().set("SpriteWhy", true);
    captureLog();
    SpriteCache::image("root:ab|face", {20, 20}, content, SpriteSpec(1), 2,
                       platform::ui::ColorScheme::dark, std::nullopt);
    // Same key with another spec: the line compares the new look with the cached one and names the
    // difference, 1→2. The first render had nothing to compare with and writes no such line.
    SpriteCache::image("root:ab|face", {20, 20}, content, SpriteSpec(2), 2,
                       platform::ui::ColorScheme::dark, std::nullopt);
    runUntilIdle();
    const auto misses = lines("[SPRITE-MISS]");
    ASSERT_EQ(misses.size(), 1u);
    EXPECT_EQ(misses[0], "[SPRITE-MISS] root:ab|face vs cached(scale 2 dark true look ): =1→2");
    // The summary is held back until a second has passed, so only the miss line exists at this
    // point.
    EXPECT_TRUE(lines("[SPRITE] ").empty());
    advance(1);
    runUntilIdle();
    const auto flushed = lines("[SPRITE] ");
    ASSERT_EQ(flushed.size(), 1u);
    EXPECT_NE(flushed[0].find("[SPRITE] 2 renders "), std::string::npos) << flushed[0];
    EXPECT_NE(flushed[0].find("=1→2×1"), std::string::npos) << flushed[0];
    // A first render is counted under its key without the part between colon and bar, so
    // root:ab|face becomes root|face and all ids share one count.
    EXPECT_NE(flushed[0].find("new(root|face)×1"), std::string::npos) << flushed[0];
}

TEST_F(SpriteCacheTest, TheDumpWritesOnlyKeysThatContainItsText) {
    devBuild();
    platform::UserDefaults::standard().set("SpriteDump", std::string("face"));
    get("root:ab|face", 1);
    get("root:ab|rest", 1);
    // The colon and the bar of the key become dashes in the file name.
    EXPECT_TRUE(std::filesystem::exists(platform::Paths::caches() / "sprite-root-ab-face.png"));
    EXPECT_FALSE(std::filesystem::exists(platform::Paths::caches() / "sprite-root-ab-rest.png"));
    // The setting is read at each render, so a change takes effect without a restart.
    platform::UserDefaults::standard().set("SpriteDump", std::string("nothing"));
    get("root:cd|face", 1);
    EXPECT_FALSE(std::filesystem::exists(platform::Paths::caches() / "sprite-root-cd-face.png"));
}

TEST_F(SpriteCacheTest, ANormalBuildCountsNothingAndWritesNoFile) {
    // Both switches are on, but devBuild was not called, so they must have no effect.
    platform::UserDefaults::standard().set("SpriteWhy", true);
    platform::UserDefaults::standard().set("SpriteDump", std::string("face"));
    get("root:ab|face", 1);
    get("root:ab|face", 2);
    // Two different specs were rendered under one key; a developer build would have remembered the
    // last one here for its comparison.
    EXPECT_TRUE(SpriteCache::lastSpec().empty());
    EXPECT_FALSE(std::filesystem::exists(platform::Paths::caches() / "sprite-root-ab-face.png"));
}

}  // namespace
}  // namespace kestramond
