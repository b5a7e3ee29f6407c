// Band springs, alternate rows with their legs and link marks, grey marks and empty boxes.

#include <numbers>

#include "Kestramond/log/StandInCalls.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/view/ArrangeAimPass.h"
#include "Kestramond/view/RingMetrics.h"
#include "Kestramond/view/layers/RingLayerView.h"
#include "KestramondCore/arrange/LinkMarks.h"
#include "Platform/runtime/Clock.h"
#include "Platform/sim/Desktop.h"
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
    RingMetrics::fixedSlotTable = std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7};
    giveAlternate(1);
    giveAlternate(3);
    const auto list = content.altRowSprites(ArrangeSurface::root);
    ASSERT_EQ(list.size(), 4u);
    const platform::Uuid alt1 = model.slices()[1].altAction()->id;
    const platform::Uuid alt3 = model.slices()[3].altAction()->id;
    EXPECT_EQ(list[0].second.id, "leg:" + alt1.toString());
    EXPECT_EQ(list[1].second.id, "mark:" + alt1.toString() + ":L");
    EXPECT_EQ(list[2].second.id, "leg:" + alt3.toString());
    EXPECT_EQ(list[3].second.id, "mark:" + alt3.toString() + ":L");
    // A mark counts every pair before it, its own row's leg included.
    EXPECT_EQ(list[3].second.order, 3);
    EXPECT_TRUE(list[3].second.pieces[0].spec() == SpriteSpec(true));
    EXPECT_EQ(list[0].second.order, 1);
    const auto leg1 =
        content.altLegPlacement(ArrangeSurface::root, 1, model.slices()[1], false, false);
    ASSERT_TRUE(leg1);
    expectNear(list[0].second.position, leg1->point);
    // A riding mark sits 16 points beyond the edge of its pill, out along the spoke.
    const Point seat = content.pillCenter(3);
    const Point spoke = seat - Point(h(), h());
    expectNear(list[3].second.position, seat + spoke * ((28.0 + 16) / spoke.length()));
}

TEST_F(ArrangeSpritesTest, MarksShowOnlyOnLinkedRowsWithAFaceUnlessNoSeatTable) {
    giveAlternate(1);
    giveAlternate(4, 6);  // parked: not linked
    std::vector<SliceConfig> rows = model.slices();
    rows[5] = SliceConfig{};
    rows[5].id = platform::Uuid::random();
    rows[5].altActionBox = std::vector<SliceConfig>{pill("alt5")};  // a blank host
    model.slices = rows;
    const auto marks = [&] {
        std::vector<int> out;
        for (int i = 0; i < 8; ++i)
            if (content.altRowMark(ArrangeSurface::root, i,
                                   model.slices()[static_cast<std::size_t>(i)]))
                out.push_back(i);
        return out;
    };
    // Without any seat table every row has one, a row without an alternate included.
    EXPECT_EQ(marks(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    const auto plain = content.altRowMark(ArrangeSurface::root, 0, model.slices()[0]);
    EXPECT_EQ(plain->key, model.slices()[0].id);
    EXPECT_FALSE(plain->linked);
    RingMetrics::fixedSlotTable = std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(marks(), (std::vector<int>{1}));
}

TEST_F(ArrangeSpritesTest, APinnedMarkSitsOnItsSeatAtTheShownGlyphAngle) {
    RingMetrics::fixedSlotTable = std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7};
    giveAlternate(2);
    const SliceConfig row = model.slices()[2];
    const platform::Uuid key = row.altAction()->id;
    // An outer drop target on the row's own seat pins the mark there.
    model.arrangeOuterTarget = 2;
    ArrangeAimPass::dirty = true;
    auto mark = content.altRowMark(ArrangeSurface::root, 2, row);
    ASSERT_TRUE(mark);
    EXPECT_FALSE(mark->rides);
    // Not the live controller's model: the pass leaves the aims to their own frame.
    EXPECT_TRUE(ArrangeAimPass::dirty);
    const double r = orbit() + 28 + 16;
    expectNear(mark->point, Point(h(), h()) + toward(0, r));
    ArrangeMotion::shared().pinGlyph(ArrangeSurface::root, key, 90);
    mark = content.altRowMark(ArrangeSurface::root, 2, row);
    expectNear(mark->point, Point(h(), h()) + toward(90, r));
    // The hand carries a riding mark along with the dragged main pill.
    model.arrangeOuterTarget = std::nullopt;
    model.editDragIndex = 2;
    model.hand.offset = Size(5, -3);
    mark = content.altRowMark(ArrangeSurface::root, 2, row);
    ASSERT_TRUE(mark->rides);
    const Point host = content.pillCenter(2) + Point(5, -3);
    const Point spoke = host - Point(h(), h());
    expectNear(mark->point, host + spoke * (44 / spoke.length()));
}

TEST_F(ArrangeSpritesTest, ParkedRootAlternatesComeInTheSecondPass) {
    RingMetrics::fixedSlotTable = std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7};
    giveAlternate(2, 6);
    const auto list = content.altRowSprites(ArrangeSurface::root);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].first, -1);
    EXPECT_EQ(content.ringSprites(RingBandSlot::parkedAlts(true)).size(), 1u);
    EXPECT_TRUE(content.ringSprites(RingBandSlot::altRows(ArrangeSurface::root, 0)).empty());
    EXPECT_EQ(SpritePass::familyBuilds("altRoot"), 1);
    SpriteFamilies::endPass();
    model.editDragIndex = 2;  // the row's main in the hand lifts its leg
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
    RingMetrics::fixedSlotTable = std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7};
    giveAlternate(3, 0);
    giveAlternate(5, 2);
    const platform::Uuid a =
        LinkMarks::pairID(model.slices()[0].id, model.slices()[3].altAction()->id);
    const platform::Uuid b =
        LinkMarks::pairID(model.slices()[2].id, model.slices()[5].altAction()->id);
    ArrangeAimPass::dirty = true;
    const auto list = content.greyMarkSprites(ArrangeSurface::root);
    ASSERT_EQ(list.size(), 2u);
    // Not the live controller's model: the pass leaves the aims to their own frame.
    EXPECT_TRUE(ArrangeAimPass::dirty);
    const double r = KestramondContent::liveOrbit(model) + 28 + 16;
    const double mid = ((content.frameOrbit(model.appearance()) + 28) * 2 + 40) * 0.5;
    EXPECT_NEAR(list[0].position.x, mid, 1e-9);
    EXPECT_NEAR(list[0].position.y, mid - r, 1e-9);
    EXPECT_NEAR(list[1].position.x, mid + r, 1e-9);
    EXPECT_NEAR(list[1].position.y, mid, 1e-9);
    EXPECT_EQ(list[0].id, "grey:" + a.toString() + ":U");
    EXPECT_EQ(list[1].id, "grey:" + b.toString() + ":U");
    EXPECT_TRUE(list[1].pieces[0].spec() == SpriteSpec(false));
    // A tracked glyph wins over the seat's angle.
    ArrangeMotion::shared().pinGlyph(ArrangeSurface::root, a, 0);
    const auto moved = content.greyMarkSprites(ArrangeSurface::root);
    EXPECT_NEAR(moved[0].position.x, mid + r, 1e-9);
}

TEST_F(ArrangeSpritesTest, FolderGreyMarksWithoutAPetalAngleAreDropped) {
    openFolder(0, 3);
    model.fanOpen = true;
    std::vector<SliceConfig> petals = model.satelliteSlices();
    petals[0].altActionBox = std::vector<SliceConfig>{pill("far", 99)};
    petals[2].altActionBox = std::vector<SliceConfig>{pill("near", 0)};
    model.satelliteSlices = petals;
    // A main previewed onto seat 99 pairs with the alternate parked there.
    model.arrangePreview =
        std::unordered_map<platform::Uuid, KestramondModel::SatSeat>{{petals[1].id, {99, false}}};
    ASSERT_EQ(RingCapture::fanGreyMarks(model).size(), 2u);
    const auto bloom = content.satBloom();
    ASSERT_FALSE(bloom.petalAngles.empty());
    const auto list = content.greyMarkSprites(ArrangeSurface::satellite);
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(
        list[0].id,
        "grey:" + LinkMarks::pairID(petals[0].id, petals[2].altAction()->id).toString() + ":U");
    EXPECT_EQ(list[0].order, 0);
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
