// Placing sprites into layers: the first pass, an identical pass that writes and renders nothing,
// redraws per changed spec, pixel snapping, the hand-over between bands, easing after a recede
// change, kinds of pieces, removal and the ring offset.

#include <cmath>
#include <limits>

#include "BandFixture.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {
namespace {

using K = RingBandSlot::Kind;
using platform::Point;
using platform::Transform3D;
using platform::drawing::Layer;

// Most tests here skip the run loop and the builders: they hand a list of sprites straight to a
// band through placeOn and then read the layers back. Bands with a host come from the base
// fixture's band(), those without one from bareBand().
class PlacementTest : public testing::BandFixture {
protected:
    // A band without a hosting view, in a window of scale 2 (the band sits in a bare view). It
    // is applied once, empty, so the run loop leaves it alone while a test places by hand.
    RingLayerView& bareBand() {
        // The window is made on the first call and reused after that, so two calls in one test
        // give two sibling bands in the same window, as the hand-over tests need.
        if (!bareWindow) {
            bareWindow = std::make_shared<platform::Panel>(
                platform::Rect(100, 100, 400, 400), platform::StyleMask::titled,
                platform::BackingStore::buffered, false);
            auto bare = std::make_shared<platform::ui::NativeView>();
            bare->setFrame({0, 0, 400, 400});
            bareWindow->setContentView(bare);
        }
        auto view = std::make_shared<RingLayerView>(RingBandSlot::petals());
        view->setFrame({0, 0, 400, 400});
        view->setContent(content);
        bareWindow->contentView()->addSubview(view);
        // The list keeps shared ownership of the view, so the reference returned below stays valid
        // until TearDown clears it.
        bands.push_back(view);
        RingLayerView::applyDirty();
        return *view;
    }
    // Views go before their window, and both go before the base fixture takes down what it set up.
    void TearDown() override {
        bands.clear();
        bareWindow.reset();
        BandFixture::TearDown();
    }
    // Places a list without a builder or the dirty flags. An empty list removes what the band
    // showed, and a closing value that differs from the previous call's is what the tests use as a
    // recede change.
    void placeOn(RingLayerView& view, std::vector<RingSprite> list,
                 KestramondModel::ClosingRing closing = KestramondModel::ClosingRing::none) {
        RingLayerView::Build b;
        b.sprites = std::move(list);
        b.recede.closing = closing;
        view.place(std::move(b), 0);
    }

    std::shared_ptr<platform::Panel> bareWindow;
};

// This test verifies that a band keeps its placed sprites for its next build to write over but
// drops what their closures held, so a kept sprite refers to no content view or model.
TEST_F(PlacementTest, APlacedBandKeepsItsSpritesButNotWhatTheirClosuresHeld) {
    RingLayerView& view = bareBand();
    auto token = std::make_shared<int>(1);
    RingSprite s = sprite("a", {50, 60});
    s.pieces[0].content = [token] { return platform::ui::View(); };
    // The copies made for this call are gone at the end of the statement, so a third reference in
    // the count below could only be one the band kept.
    placeOn(view, {s});
    EXPECT_EQ(token.use_count(), 2);  // the token and the sprite made here
    s = RingSprite();
    EXPECT_EQ(token.use_count(), 1);
}

// Each value differs from a plain layer's default where it can, so a property the first pass
// forgot would show. The position is in whole points, which pixel snapping leaves alone.
TEST_F(PlacementTest, TheFirstPassSetsEveryPropertyAndAnimatesNothing) {
    RingLayerView& view = bareBand();
    RingSprite s = sprite("a", {50, 60});
    s.opacity = 0.5;
    s.order = 3;
    s.transform = Transform3D::scale(0.8, 0.8, 1);
    placeOn(view, {s});
    Layer* layer = spriteLayer(view, "a");
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->bounds().size, platform::Size(40, 40));
    EXPECT_EQ(layer->zPosition(), 3);
    EXPECT_FLOAT_EQ(layer->opacity(), 0.5f);
    EXPECT_EQ(layer->transform(), s.transform);
    EXPECT_EQ(layer->position(), Point(50, 60));
    EXPECT_TRUE(layer->animationKeys().empty());
    // The table of actions is checked by its size and by one blur key whose entry is null. Adding
    // or removing a key in the band changes this count.
    EXPECT_EQ(layer->actions().size(), 15u);
    EXPECT_TRUE(layer->actions().at("filters.blur.inputRadius").isNull());
    Layer* face = pieceLayer(view, "a|face");
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(face->contents());
    // The face is rendered at the window's scale of 2, while its frame stays in points.
    EXPECT_EQ(face->contentsScale(), 2);
    EXPECT_EQ(face->frame(), platform::Rect(0, 0, 40, 40));
}

TEST_F(PlacementTest, AnIdenticalPassWritesAndRendersNothing) {
    std::vector<RingSprite> list;
    for (int i = 0; i < 8; ++i) list.push_back(sprite("p" + std::to_string(i), {30.0 * i, 40}));
    // One sprite is blurred so that filters are compared too; a filter set again on each pass
    // would raise the write count.
    list[2].blur = 3;
    serve(K::petals, &list);
    RingLayerView& view = band(RingBandSlot::petals());
    RingLayerView::applyDirty();
    // Both counters are running totals shared by all layers and renders, so the test compares them
    // before and after instead of expecting zero.
    const auto writes = Layer::writes();
    const auto renders = platform::ui::ImageRenderer::renders();
    view.dirty("test");
    view.contentDirty = true;  // every visible piece described again
    RingLayerView::applyDirty();
    EXPECT_EQ(Layer::writes(), writes);
    EXPECT_EQ(platform::ui::ImageRenderer::renders(), renders);
}

TEST_F(PlacementTest, OnlyChangedFacesRenderAgain) {
    std::vector<RingSprite> list;
    for (int i = 0; i < 6; ++i) list.push_back(sprite("p" + std::to_string(i), {30.0 * i, 40}));
    // The builder gets a pointer to the list, so the edits made in the loop below reach the next
    // build without serving it again.
    serve(K::petals, &list);
    RingLayerView& view = band(RingBandSlot::petals());
    RingLayerView::applyDirty();
    // The first round relabels face 0 as "label 1.0". The second relabels faces 0 to 2 as "label
    // 3.0" to "label 3.2", so face 0 changes again and three renders are due. The other faces are
    // described again but keep their pictures.
    for (int n : {1, 3}) {
        const auto renders = platform::ui::ImageRenderer::renders();
        for (int i = 0; i < n; ++i)
            list[static_cast<std::size_t>(i)].pieces[0] =
                facePiece("face", "label " + std::to_string(n) + "." + std::to_string(i));
        view.dirty("test");
        view.contentDirty = true;
        RingLayerView::applyDirty();
        EXPECT_EQ(platform::ui::ImageRenderer::renders(), renders + static_cast<std::uint64_t>(n));
    }
}

// At scale 2 a device pixel is half a point. With snapHalf 0, 10.3 is 20.6 pixels, which rounds to
// 21 and gives 10.5. With snapHalf 0.25 the result lies a quarter point off that grid: 10.3 gives
// 10.25 and 10.74 gives 10.75. Ties go away from zero, so 10.25 becomes 10.5 and -10.25 becomes
// -10.5; rounding ties to even would give 10 and -10.
TEST_F(PlacementTest, PositionsSnapToDevicePixelsWithoutAHost) {
    RingLayerView& view = bareBand();
    const struct {
        double x;
        double snapHalf;
        double expected;
    } rows[] = {
        {10.3, 0, 10.5}, {10.3, 0.25, 10.25},  {10.25, 0, 10.5}, {-10.25, 0, -10.5},
        {10.2, 0, 10},   {10.74, 0.25, 10.75}, {0.25, 0, 0.5},
    };
    for (const auto& row : rows) {
        // The id stays the same in every row, so rows after the first move an existing layer
        // instead of making one.
        RingSprite s = sprite("a", {row.x, row.x});
        s.snapHalf = row.snapHalf;
        placeOn(view, {s});
        EXPECT_EQ(spriteLayer(view, "a")->position(), Point(row.expected, row.expected))
            << row.x << " half " << row.snapHalf;
    }
}

// One device pixel at scale 2 is 0.5 points, so (10, 20) becomes (10.5, 20.5). The blurred piece
// is shifted in the same way inside its sprite, from 0 to 0.5.
TEST_F(PlacementTest, ABlurredSpriteSitsOneDevicePixelRightAndBelow) {
    RingLayerView& view = bareBand();
    RingSprite s = sprite("a", {10, 20});
    s.blur = 4;
    s.pieces[0].blur = 2;
    placeOn(view, {s});
    EXPECT_EQ(spriteLayer(view, "a")->position(), Point(10.5, 20.5));
    EXPECT_EQ(pieceLayer(view, "a|face")->frame().origin, Point(0.5, 0.5));
    // The blurred sprite is rasterized, and at the window's scale; a rasterization scale of 1
    // would make it coarse on this screen.
    EXPECT_TRUE(spriteLayer(view, "a")->shouldRasterize());
    EXPECT_EQ(spriteLayer(view, "a")->rasterizationScale(), 2);
}

TEST_F(PlacementTest, WithAHostSpritesAreRingCoordinatesInsideTheCentredFrame) {
    // Ring frame: orbit max(100, 68/(2 sin 30°) = 68) = 100, side 2 × 130 + 40 = 300, centred in
    // the 400-point host: its corner is 50 points in.
    RingLayerView& view = band(RingBandSlot::petals());
    // The offset is the ring's corner minus the band's own origin: 50 - 20 = 30 and 50 - 30 = 20.
    view.setFrameOrigin({20, 30});
    EXPECT_EQ(view.ringOffset(content), Point(30, 20));
    // Offset and snapping together: 30 + 100.3 = 130.3 goes to 130.5, and 20 + 10.2 = 30.2 goes to
    // 30.
    placeOn(view, {sprite("a", {100.3, 10.2})});
    EXPECT_EQ(spriteLayer(view, "a")->position(), Point(130.5, 30));
}

// The band's parent is a bare view, so there is no centred ring frame to measure from. This is why
// the tests on a bare band can compare layer positions with sprite positions directly.
TEST_F(PlacementTest, WithoutAHostTheRingOffsetIsZero) {
    RingLayerView& view = bareBand();
    EXPECT_EQ(view.ringOffset(content), Point(0, 0));
}

TEST_F(PlacementTest, ASpriteHandedToAnotherBandWithinATenthEases) {
    RingLayerView& from = bareBand();
    RingLayerView& to = bareBand();
    RingSprite s = sprite("root:1", {10, 10});
    s.opacity = 0.4;
    placeOn(from, {s});
    // Placing an empty list makes the sprite leave and records its last pose in the shared map of
    // leaving sprites, keyed by sprite id. The other band finds it there by the same id.
    placeOn(from, {});
    advance(0.05);
    s.opacity = 1;
    placeOn(to, {s});
    Layer* layer = spriteLayer(to, "root:1");
    const auto* fade = layer->animation("opacity");
    ASSERT_NE(fade, nullptr);
    ASSERT_NE(fade->basic(), nullptr);
    EXPECT_DOUBLE_EQ(fade->duration(), 0.22);
    // The layer stores its opacity as a float, so the start value is 0.4f widened to double, which
    // is not equal to the double 0.4.
    EXPECT_EQ(std::get<double>(fade->from), 0.4f);
    EXPECT_EQ(fade->basic()->timingFunction, platform::drawing::TimingFunction::easeOut());
    // The gaining band takes the entry out of the map, so one departure can start one hand-over at
    // most.
    EXPECT_TRUE(RingLayerView::leaving.empty());
    // Later than a tenth: at once.
    placeOn(to, {});
    // The wait here is a full 0.1 s against 0.05 s above, and that is enough for the sprite to
    // appear without easing.
    advance(0.1);
    placeOn(from, {s});
    EXPECT_TRUE(spriteLayer(from, "root:1")->animationKeys().empty());
}

// The order of placing matters. When the gaining band is placed first, no leaving entry exists
// yet, so there is no old pose to ease from. The entry written afterwards by the losing band stays
// in the map unclaimed.
TEST_F(PlacementTest, TheGainingBandPlacedFirstTakesItsPoseAtOnce) {
    RingLayerView& from = bareBand();
    RingLayerView& to = bareBand();
    RingSprite s = sprite("root:1", {10, 10});
    placeOn(from, {s});
    placeOn(to, {s});
    placeOn(from, {});
    EXPECT_TRUE(spriteLayer(to, "root:1")->animationKeys().empty());
    EXPECT_EQ(RingLayerView::leaving.count("root:1"), 1u);
}

TEST_F(PlacementTest, OldLeavingEntriesArePrunedWhenOneIsWritten) {
    RingLayerView& view = bareBand();
    placeOn(view, {sprite("old", {1, 1})});
    placeOn(view, {});
    // By the time "new" leaves, the entry for "old" is 0.2 s old and past its use. Writing the new
    // entry drops it, so ids that no band claims do not pile up.
    advance(0.2);
    placeOn(view, {sprite("new", {1, 1})});
    placeOn(view, {});
    EXPECT_EQ(RingLayerView::leaving.count("old"), 0u);
    EXPECT_EQ(RingLayerView::leaving.count("new"), 1u);
}

TEST_F(PlacementTest, ARecedeChangeRightAfterAnAnimatedUpdateEasesAndCrossFades) {
    RingLayerView& view = bareBand();
    RingSprite s = sprite("a", {10, 10});
    RingSprite fresh = sprite("b", {30, 10});
    placeOn(view, {s});
    // The stamp is set by hand here; in use it comes from a view update whose transaction allows
    // animations. The recede change below arrives 0.03 s after it, which is recent enough to ease.
    RingLayerView::lastEasingUpdate = platform::Clock::shared().mediaTime();
    advance(0.03);
    s.opacity = 0.3;
    s.transform = Transform3D::scale(0.9, 0.9, 1);
    s.pieces[0] = facePiece("face", "changed");
    // Without this flag the band would keep the face it has, and there would be no new picture to
    // fade to.
    view.pendingFlags.describe = true;
    placeOn(view, {s, fresh}, KestramondModel::ClosingRing::beneath);
    Layer* layer = spriteLayer(view, "a");
    EXPECT_NE(layer->animation("opacity"), nullptr);
    EXPECT_NE(layer->animation("transform"), nullptr);
    // Opacity and transform ease between two values, but a picture has no values in between, so
    // the contents change is a transition.
    const auto* fade = pieceLayer(view, "a|face")->animation("contents");
    ASSERT_NE(fade, nullptr);
    ASSERT_NE(fade->transition(), nullptr);
    EXPECT_DOUBLE_EQ(fade->duration(), 0.22);
    // A piece never shown before takes its values at once.
    EXPECT_TRUE(spriteLayer(view, "b")->animationKeys().empty());
    EXPECT_TRUE(pieceLayer(view, "b|face")->animationKeys().empty());
}

TEST_F(PlacementTest, ARecedeChangeWithoutARecentAnimatedUpdateAppliesAtOnce) {
    RingLayerView& view = bareBand();
    RingSprite s = sprite("a", {10, 10});
    placeOn(view, {s});
    RingLayerView::lastEasingUpdate = platform::Clock::shared().mediaTime();
    // The counterpart of the 0.03 s above: after 0.05 s the update no longer counts as recent, and
    // the new opacity is simply set.
    advance(0.05);
    s.opacity = 0.3;
    placeOn(view, {s}, KestramondModel::ClosingRing::beneath);
    EXPECT_TRUE(spriteLayer(view, "a")->animationKeys().empty());
    EXPECT_FLOAT_EQ(spriteLayer(view, "a")->opacity(), 0.3f);
}

TEST_F(PlacementTest, APieceDescribedAtANewScaleRendersAgain) {
    RingLayerView& view = bareBand();
    const RingSprite s = sprite("a", {10, 10});
    placeOn(view, {s});
    const auto renders = platform::ui::ImageRenderer::renders();
    view.pieceShown["a|face"].scale = 1;  // as if rendered on a 1x screen
    placeOn(view, {s});
    EXPECT_EQ(platform::ui::ImageRenderer::renders(), renders);  // not described: kept
    // The cache may still hold this face from the first placing. With it emptied, the new
    // description has to go through the renderer and the count can show it.
    SpriteCache::clear();
    view.pendingFlags.describe = true;
    placeOn(view, {s});
    EXPECT_EQ(platform::ui::ImageRenderer::renders(), renders + 1);
    // The record returns to the window's scale, so the next description at scale 2 finds nothing
    // to do.
    EXPECT_EQ(view.pieceShown["a|face"].scale, 2);
}

TEST_F(PlacementTest, APieceTurningIntoAVectorGetsAShapeLayer) {
    RingLayerView& view = bareBand();
    RingSprite s = sprite("a", {10, 10});
    placeOn(view, {s});
    Layer* before = pieceLayer(view, "a|face");
    // A plain layer cannot turn into a shape layer, so the piece gets a new layer under the same
    // key.
    s.pieces[0].vector = RingSprite::Vector{platform::drawing::Path::rect({0, 0, 10, 10}),
                                            platform::drawing::Color::black, 2};
    placeOn(view, {s});
    Layer* after = pieceLayer(view, "a|face");
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    auto* shape = dynamic_cast<platform::drawing::ShapeLayer*>(after);
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->path(), s.pieces[0].vector->path);
    EXPECT_FALSE(shape->filters().empty());
    // The counts show that the old layer was taken out of the tree and not left beneath the new
    // one.
    EXPECT_EQ(view.root->sublayers().size(), 1u);
    EXPECT_EQ(spriteLayer(view, "a")->sublayers().size(), 1u);
}

TEST_F(PlacementTest, PiecesKeepTheirOrderAndLeaveWithTheirSprite) {
    RingLayerView& view = bareBand();
    RingSprite s = sprite("a", {10, 10});
    s.pieces.push_back(facePiece("rest", "r"));
    placeOn(view, {s});
    // A piece's z position is its index in the sprite's list: "rest" starts at 1 and moves to 0
    // after the swap.
    EXPECT_EQ(pieceLayer(view, "a|rest")->zPosition(), 1);
    std::swap(s.pieces[0], s.pieces[1]);
    placeOn(view, {s});
    EXPECT_EQ(pieceLayer(view, "a|rest")->zPosition(), 0);
    // After the swap the last piece is "face", so that is the one removed while "rest" stays.
    s.pieces.pop_back();
    placeOn(view, {s});
    EXPECT_EQ(pieceLayer(view, "a|face"), nullptr);
    placeOn(view, {});
    // Removing a sprite must empty all three maps, including the records of what each piece
    // showed. A record left behind could make a later sprite with the same id look already
    // rendered.
    EXPECT_TRUE(view.layers.empty());
    EXPECT_TRUE(view.pieceLayers.empty());
    EXPECT_TRUE(view.pieceShown.empty());
    EXPECT_TRUE(view.root->sublayers().empty());
}

// Both levels are tested, the sprite's blur and the piece's; below zero neither gets a filter.
TEST_F(PlacementTest, ANegativeBlurCountsAsNone) {
    RingLayerView& view = bareBand();
    RingSprite s = sprite("a", {10, 10});
    s.blur = -2;
    s.pieces[0].blur = -1;
    placeOn(view, {s});
    EXPECT_TRUE(spriteLayer(view, "a")->filters().empty());
    EXPECT_TRUE(pieceLayer(view, "a|face")->filters().empty());
}

TEST_F(PlacementTest, AFailedRenderStoresNothingYetRecordsTheSpec) {
    RingLayerView& view = bareBand();
    // The switch is static and would outlast this test, so it is turned back right after the one
    // placing that needs it.
    platform::ui::ImageRenderer::setFailing(true);
    placeOn(view, {sprite("a", {10, 10})});
    platform::ui::ImageRenderer::setFailing(false);
    EXPECT_FALSE(pieceLayer(view, "a|face")->contents());
    // The spec is recorded although there is no picture. The second placing describes the same
    // spec, finds it recorded and does not try again, so a face that fails does not cost a render
    // on each pass.
    EXPECT_TRUE(view.pieceShown["a|face"].spec);
    EXPECT_EQ(SpriteCache::entryCount("a|face"), 0u);
    const auto renders = platform::ui::ImageRenderer::renders();
    view.pendingFlags.describe = true;
    placeOn(view, {sprite("a", {10, 10})});
    EXPECT_EQ(platform::ui::ImageRenderer::renders(), renders);
}

}  // namespace
}  // namespace kestramond
