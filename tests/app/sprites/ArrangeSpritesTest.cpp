// Band springs, alternate rows with their legs and link marks, grey marks and empty boxes.

#include <numbers>

#include "Kestramond/StandInCalls.h"
#include "Kestramond/menu/ArrangeAimPass.h"
#include "Kestramond/view/layers/RingLayerView.h"
#include "Platform/runtime/Clock.h"
#include "tests/app/sprites/SpriteFixture.h"

namespace kestramond::testing {
namespace {

using platform::Point;
using platform::Size;

class ArrangeSpritesTest : public SpriteFixture {
protected:
    void SetUp() override {
        SpriteFixture::SetUp();
        model.editArrangeMode = true;
    }
    void advance(double seconds) { clock().advance(seconds); }
    Size spring(const KestramondModel& m, Size target) {
        return BandSpring::step(m, "promo:x", target, 0.28, 0.78);
    }
    // Legs for every row with an alternate, at a point per row, with the level the test sets.
    void placeLegs(double z = 0) {
        ArrangeOverlayStandIn::placement = [z](const KestramondContent&, ArrangeSurface, int i,
                                               const SliceConfig& s, bool) {
            AltLegPlacement p;
            p.alt = *s.altAction();
            p.point = Point(10.0 * i, 20);
            p.z = z;
            return std::optional<AltLegPlacement>(p);
        };
    }
    void giveAlternate(int index, std::optional<int> slot = std::nullopt) {
        std::vector<SliceConfig> rows = model.slices();
        rows[static_cast<std::size_t>(index)].altActionBox =
            std::vector<SliceConfig>{pill("alt" + std::to_string(index), slot)};
        model.slices = rows;
    }
};

TEST_F(ArrangeSpritesTest, ASpringIsBornAtRestOnItsTarget) {
    const Size first = spring(model, {10, 4});
    EXPECT_EQ(first, Size(10, 4));
    const BandSpring::S* s = BandSpring::state(model, "promo:x");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->vx, 0);
    EXPECT_EQ(s->vy, 0);
}

TEST_F(ArrangeSpritesTest, AMovingSpringKeepsEveryBandPoseDirtyUntilItSettles) {
    RingLayerView band(RingBandSlot::petals());
    spring(model, {0, 0});
    int steps = 0;
    bool settled = false;
    for (; steps < 400 && !settled; ++steps) {
        band.poseDirty = false;
        advance(1.0 / 60);
        const Size now = spring(model, {10, 0});
        settled = now == Size(10, 0);
        EXPECT_EQ(band.poseDirty, !settled) << steps;
    }
    EXPECT_TRUE(settled);
    EXPECT_GT(steps, 3);
}

TEST_F(ArrangeSpritesTest, APauseAdvancesByAtMostFiftyMilliseconds) {
    spring(model, {0, 0});
    advance(5);
    const Size after = spring(model, {10, 0});
    KestramondModel fresh;
    BandSpring::step(fresh, "k", {0, 0}, 0.28, 0.78);
    advance(0.05);
    const Size fresher = BandSpring::step(fresh, "k", {10, 0}, 0.28, 0.78);
    EXPECT_NEAR(fresher.width, after.width, 1e-9);
    EXPECT_GT(after.width, 0);
    EXPECT_LT(after.width, 10);
}

TEST_F(ArrangeSpritesTest, ModelsKeepTheirOwnSpringsAndDropThemWhenGone) {
    spring(model, {0, 0});
    {
        KestramondModel other;
        EXPECT_EQ(BandSpring::step(other, "promo:x", {50, 0}, 0.28, 0.78), Size(50, 0));
        advance(0.01);
        spring(model, {10, 0});
        EXPECT_EQ(BandSpring::state(other, "promo:x")->x, 50);
    }
    // A new model never inherits a dead one's springs, wherever it lives.
    KestramondModel later;
    EXPECT_EQ(BandSpring::step(later, "promo:x", {3, 0}, 0.28, 0.78), Size(3, 0));
}

TEST_F(ArrangeSpritesTest, ReducedMotionSnapsWithoutMarking) {
    desktop().reduceMotion = true;
    RingLayerView band(RingBandSlot::petals());
    spring(model, {0, 0});
    band.poseDirty = false;
    advance(0.01);
    EXPECT_EQ(spring(model, {10, 0}), Size(10, 0));
    EXPECT_FALSE(band.poseDirty);
}

TEST_F(ArrangeSpritesTest, LegsAndMarksFormTheirIdsAndOrders) {
    giveAlternate(1);
    giveAlternate(3);
    placeLegs();
    const platform::Uuid key = platform::Uuid::random();
    ArrangeOverlayStandIn::mark = [key](const KestramondContent&, ArrangeSurface, int i,
                                        const SliceConfig&) -> std::optional<AltRowMark> {
        if (i != 3) return std::nullopt;
        return AltRowMark{key, true, {5, 5}, false};
    };
    const auto list = content.altRowSprites(ArrangeSurface::root);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0].second.id, "leg:" + model.slices()[1].altAction()->id.toString());
    EXPECT_EQ(list[1].second.id, "leg:" + model.slices()[3].altAction()->id.toString());
    EXPECT_EQ(list[2].second.id, "mark:" + key.toString() + ":L");
    // The mark counts every pair before it, its own row's leg included.
    EXPECT_EQ(list[2].second.order, 2);
    EXPECT_TRUE(list[2].second.pieces[0].spec() == SpriteSpec(true));
    EXPECT_EQ(list[0].second.order, 1);
    EXPECT_EQ(list[0].second.position, Point(10, 20));
}

TEST_F(ArrangeSpritesTest, ParkedRootAlternatesComeInTheSecondPass) {
    giveAlternate(2, 6);
    placeLegs();
    const auto list = content.altRowSprites(ArrangeSurface::root);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].first, -1);
    EXPECT_EQ(content.ringSprites(RingBandSlot::parkedAlts(true)).size(), 1u);
    EXPECT_TRUE(content.ringSprites(RingBandSlot::altRows(ArrangeSurface::root, 0)).empty());
    EXPECT_EQ(SpritePass::familyBuilds("altRoot"), 1);
    SpriteFamilies::endPass();
    placeLegs(60);
    EXPECT_EQ(content.altRowSprites(ArrangeSurface::root)[0].first, 60);
}

TEST_F(ArrangeSpritesTest, LegSpecsQuantiseTheBlurAndSpotTheirDeleteBadge) {
    giveAlternate(1);
    const SliceConfig s = model.slices()[1];
    const SliceConfig alt = *s.altAction();
    model.emergence.gooBlur = 0.004;
    EXPECT_EQ(content.altLegSpec(ArrangeSurface::root, 1, s, alt).gooBlur, 0);
    model.emergence.gooBlur = 0.02;
    EXPECT_EQ(content.altLegSpec(ArrangeSurface::root, 1, s, alt).gooBlur, 1.0 / 64);
    model.emergence.gooBlur = -3;
    EXPECT_EQ(content.altLegSpec(ArrangeSurface::root, 1, s, alt).gooBlur, 0);
    EXPECT_FALSE(content.altLegSpec(ArrangeSurface::root, 1, s, alt).dialSpin);
    model.arrangeDeleteHover = ArrangeDeleteHover{true, true, 1};
    EXPECT_FALSE(content.altLegSpec(ArrangeSurface::root, 1, s, alt).deleteCorner);
    model.arrangeDeleteHover = ArrangeDeleteHover{false, false, 1};
    EXPECT_FALSE(content.altLegSpec(ArrangeSurface::root, 1, s, alt).deleteCorner);
    model.arrangeDeleteHover = ArrangeDeleteHover{false, true, 1};
    EXPECT_TRUE(content.altLegSpec(ArrangeSurface::root, 1, s, alt).deleteCorner);
}

TEST_F(ArrangeSpritesTest, RootGreyMarksSitOnTheirSeatsSpoke) {
    const platform::Uuid a = platform::Uuid::random();
    const platform::Uuid b = platform::Uuid::random();
    ArrangeOverlayStandIn::rootGreyMarks = {{a, 0}, {b, 2}};
    ArrangeAimPass::dirty = true;
    const auto list = content.greyMarkSprites(ArrangeSurface::root);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(StandInCalls::contains("ArrangeAimPass.ensure"));
    const double r = KestramondContent::liveOrbit(model) + 28 + 16;
    const double mid = ((content.frameOrbit(model.appearance()) + 28) * 2 + 40) * 0.5;
    EXPECT_NEAR(list[0].position.x, mid, 1e-9);
    EXPECT_NEAR(list[0].position.y, mid - r, 1e-9);
    EXPECT_NEAR(list[1].position.x, mid + r, 1e-9);
    EXPECT_NEAR(list[1].position.y, mid, 1e-9);
    EXPECT_EQ(list[1].id, "grey:" + b.toString() + ":U");
    EXPECT_TRUE(list[1].pieces[0].spec() == SpriteSpec(false));
    // A tracked glyph wins over the seat's angle.
    ArrangeMotion::shared().glyphs[{ArrangeSurface::root, a}] = 0;
    const auto moved = content.greyMarkSprites(ArrangeSurface::root);
    EXPECT_NEAR(moved[0].position.x, mid + r, 1e-9);
}

TEST_F(ArrangeSpritesTest, FolderGreyMarksWithoutAPetalAngleAreDropped) {
    openFolder(0, 3);
    model.fanOpen = true;
    const auto bloom = content.satBloom();
    ArrangeOverlayStandIn::fanGreyMarks = {{platform::Uuid::random(), 99},
                                           {platform::Uuid::random(), 0}};
    const auto list = content.greyMarkSprites(ArrangeSurface::satellite);
    ASSERT_EQ(list.size(), bloom.petalAngles.empty() ? 0u : 1u);
    if (!list.empty()) {
        EXPECT_EQ(list[0].order, 1);
    }
}

TEST_F(ArrangeSpritesTest, EmptyBoxesNameTheirSeatsAndEaseWhenPressed) {
    model.slices = pills("p", 5);
    const auto list = content.emptyBoxSprites(ArrangeSurface::root);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0].id, "box:root:5main");
    EXPECT_NE(find(list, "box:root:3shelf"), nullptr);
    EXPECT_EQ(list[0].size, Size(60, 60));
    EXPECT_TRUE(list[0].pieces[0].spec() == list[1].pieces[0].spec());
    model.pressedEmptySeat = KestramondModel::EmptySeatKey{ArrangeSurface::root, 5, false};
    advance(0.05);
    const auto pressed = content.emptyBoxSprites(ArrangeSurface::root);
    EXPECT_LT(pressed[0].transform.m11, 1);
    EXPECT_EQ(pressed[1].transform.m11, 1);
    const SpriteSpec before = pressed[0].pieces[0].spec();
    model.emergence.gooBlur = model.emergence.gooBlur() + 0.001;
    EXPECT_TRUE(pressed[0].pieces[0].spec() == before);
}

TEST_F(ArrangeSpritesTest, RootBoxesDimWhileAFolderIsOpen) {
    model.slices = pills("p", 5);
    openFolder(0, 3);
    const auto list = content.emptyBoxSprites(ArrangeSurface::root);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0].opacity, 0.1);
    EXPECT_EQ(list[0].blur, 7);
    for (const RingSprite& s : list) EXPECT_EQ(s.id.find("shelf"), std::string::npos);
    AppearanceConfig look = model.appearance();
    look.glassPad = true;
    model.appearance = look;
    EXPECT_EQ(content.emptyBoxSprites(ArrangeSurface::root)[0].blur, 2.8);
    for (const RingSprite& s : content.emptyBoxSprites(ArrangeSurface::satellite))
        EXPECT_EQ(s.opacity, 1);
}

}  // namespace
}  // namespace kestramond::testing
