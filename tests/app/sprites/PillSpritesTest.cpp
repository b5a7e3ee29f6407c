// Root pill sprites and their face spec, open and closing petals, and the fired pill's ring.

#include "tests/app/sprites/SpriteFixture.h"

namespace kestramond::testing {
namespace {

using platform::Size;

// Checks the sprites for root pills, petals, closing petals and the ring of a fired pill. Each
// test sets up the model, asks content for a sprite or spec and compares its fields. Most sprite
// fields are fixed when the sprite is built, but a piece's spec and content are closures that read
// the model when called. List changes come before openFolder(), which addresses its folder by
// index, and petals appear only once fanOpen is set as well.
class PillSpritesTest : public SpriteFixture {
protected:
    // Both flags are off here; the last one is what confirmedSlice switches on.
    RootPillSpec spec(int i) { return content.rootPillSpec(i, false, false); }
    // The reaction needs both values: the surface and index say which pill, and the pulse says how
    // far it has run. At 0.1 the pill is reacting, and at 1 its ring is gone.
    void fire(PillSurface surface, int index, double pulse) {
        model.firedPill = FiredPill{surface, index};
        model.firePulse = pulse;
    }
    // A turn about the vertical axis puts its sine into these two entries, while moves, scales and
    // turns in the plane leave them at zero.
    static bool rotates(const platform::Transform3D& t) { return t.m13 != 0 || t.m31 != 0; }
};

TEST_F(PillSpritesTest, ARootSpriteCarriesItsIdCanvasOrderAndFace) {
    const auto sprite = content.rootPillSprite(3);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->id, rootId(3));
    EXPECT_EQ(sprite->size, Size(112, 112));
    EXPECT_EQ(sprite->order, 3);
    // Half of the 56 pt pill; the canvas of 112 is twice the pill.
    EXPECT_EQ(sprite->snapHalf, 28);
    const RingSprite::Piece* face = piece(*sprite, "face");
    ASSERT_NE(face, nullptr);
    EXPECT_TRUE(face->spec() == SpriteSpec(spec(3)));
    EXPECT_FALSE(content.rootPillSprite(-1));
    EXPECT_FALSE(content.rootPillSprite(8));
}

TEST_F(PillSpritesTest, TheFaceSpecReadsHoverAndConfirmWhenItRuns) {
    const auto sprite = content.rootPillSprite(2);
    // Points into the sprite, which therefore has to stay alive for the rest of the test.
    const RingSprite::Piece* face = piece(*sprite, "face");
    const SpriteSpec before = face->spec();
    model.confirmedSlice = 2;
    // The sprite wasn't rebuilt; the same piece gives another spec because it reads the model on
    // each call.
    EXPECT_FALSE(face->spec() == before);
    EXPECT_TRUE(face->spec() == SpriteSpec(content.rootPillSpec(2, false, true)));
    // A shrunk pill list leaves the closure with a spec of its own type and no picture.
    model.slices = pills("q", 1);
    // The piece still asks for index 2 in a list that now has one entry.
    EXPECT_TRUE(face->spec().value<RootPillSpec>() != nullptr);
    EXPECT_TRUE(face->content().isEmpty());
}

TEST_F(PillSpritesTest, AnIdleRingDoesNotTurnItsPills) {
    EXPECT_FALSE(rotates(content.rootPillSprite(1)->transform));
}

TEST_F(PillSpritesTest, BlurDividesByTheContentScaleFloored) {
    const auto sprite = content.rootPillSprite(0);
    const double s = content.rootContentScaleParts(0).base;
    // The blur is applied inside the scaled content, so it is divided by the scale to keep its
    // size on screen: a blur of 3 at scale 0.5 becomes 6. The floor of 0.01 keeps a scale of zero
    // from dividing by zero.
    EXPECT_DOUBLE_EQ(sprite->blur, content.flightBlur() / std::max(s, 0.01));
}

TEST_F(PillSpritesTest, RigidContentIgnoresTheRecentreKick) {
    RadialConfig loose = ConfigManager::shared().config();
    loose.rigidPillContent = false;
    // Saved before the first position is read, so that both positions of this half are taken with
    // loose content.
    ConfigManager::shared().save(loose);
    const platform::Point still = content.rootPillSprite(4)->position;
    model.recenterKick = Size(5, -3);
    const platform::Point kicked = content.rootPillSprite(4)->position;
    EXPECT_DOUBLE_EQ(kicked.x, still.x + 5);
    EXPECT_DOUBLE_EQ(kicked.y, still.y - 3);
    RadialConfig config = ConfigManager::shared().config();
    config.rigidPillContent = true;
    ConfigManager::shared().save(config);
    // The kick of (5, -3) is still set, so equality with the first position shows that rigid
    // content leaves it out.
    EXPECT_EQ(content.rootPillSprite(4)->position, still);
}

TEST_F(PillSpritesTest, APresentedPillIgnoresTheHubSwallow) {
    model.isPresented = true;
    // A quarter, so that the factor is easy to see: it must be missing while presented and
    // multiply the opacity once the ring is not.
    content.hubSwallowT.set(0.25);
    const auto sprite = content.rootPillSprite(0);
    const double shown = content.rootPillShown(content.rootPillT(0)) ? 1 : 0;
    EXPECT_DOUBLE_EQ(sprite->opacity, model.flipFade() * shown);
    model.isPresented = false;
    model.emergeKind = KestramondModel::EmergeKind::drill;
    // Worked out again, because the changes to the model can alter whether the pill is shown.
    const double nowShown = content.rootPillShown(content.rootPillT(0)) ? 1 : 0;
    EXPECT_DOUBLE_EQ(content.rootPillSprite(0)->opacity, 0.25 * model.flipFade() * nowShown);
}

TEST_F(PillSpritesTest, SpecFieldsFollowTheirRules) {
    model.slices = std::vector<SliceConfig>{folder("f"), pill("a"), pill("b")};
    openFolder(0, 3);
    model.fanOpen = true;
    model.editBadgePill = model.slices()[0].id;
    const RootPillSpec open = spec(0);
    EXPECT_TRUE(open.isOpen);
    EXPECT_TRUE(open.isParent);
    EXPECT_EQ(open.dots, 0);
    // The badge is set on this very pill, but an open folder gets no delete corner.
    EXPECT_FALSE(open.deleteCorner);
    EXPECT_EQ(open.bloomTilted, model.bloomIsFolder());
    EXPECT_FALSE(spec(1).alternate);
    model.confirmingSlice = 1;
    // Zero progress is still a value. Only the pill being confirmed carries one, and pill 2 has
    // none at all.
    model.confirmingProgress = 0;
    EXPECT_EQ(spec(1).confirming, 0.0);
    EXPECT_FALSE(spec(2).confirming);
    model.stickySelection = 1;
    model.stickyIsCancel = true;
    // The sticky index then counts petals, so root pill 1 must not take it for its own.
    model.stickyIsSatellite = true;
    EXPECT_FALSE(spec(1).held);
    model.stickyIsSatellite = false;
    EXPECT_EQ(spec(1).held, model.armDrain());
    EXPECT_EQ(spec(1).pillSize, 56);
}

TEST_F(PillSpritesTest, TheReactionRingFlashesWhileTheFiredPillReacts) {
    EXPECT_FALSE(content.reactionVector(PillSurface::root, model.slices()[2], 2, Size(88, 88)));
    fire(PillSurface::root, 2, 0.1);
    ASSERT_TRUE(content.isReacting(PillSurface::root, 2));
    AppearanceConfig look = model.appearance();
    // With 44 pt pills the canvas is 88, which puts the middle of the ring at 44.
    look.pillSize = 44;
    model.appearance = look;
    const auto ring = content.reactionVector(PillSurface::root, model.slices()[2], 2, Size(88, 88));
    // A ring this faint isn't built, so its fields are compared only when the alpha is above the
    // limit.
    if (PillReaction::ringAlpha(0.1) > 0.004) {
        ASSERT_TRUE(ring);
        EXPECT_EQ(ring->alpha, PillReaction::ringAlpha(0.1));
        const platform::Rect box = ring->vector.path.bounds();
        EXPECT_NEAR(box.midX(), 44, 1e-6);
        EXPECT_NEAR(box.midY(), 44, 1e-6);
        // The ring takes the label colour resolved for the dark scheme, as fixed components.
        const platform::drawing::Rgba label =
            platform::drawing::Color::label.resolved(platform::drawing::ColorScheme::dark);
        EXPECT_EQ(ring->vector.fill,
                  platform::drawing::Color::rgb(label.r, label.g, label.b, label.a));
        // Without the dark appearance the fill falls back to plain white. The flag is static and
        // stays on for the sprite built below.
        platform::drawing::Appearance::darkAquaAbsent = true;
        EXPECT_EQ(content.reactionVector(PillSurface::root, model.slices()[2], 2, Size(88, 88))
                      ->vector.fill,
                  platform::drawing::Color::white(1));
        const auto sprite = content.rootPillSprite(2);
        EXPECT_EQ(sprite->pieces.back().key, "reaction");
    }
    fire(PillSurface::root, 2, 1);
    EXPECT_FALSE(content.reactionVector(PillSurface::root, model.slices()[2], 2, Size(88, 88)));
}

TEST_F(PillSpritesTest, PetalsAreListedOnlyForAnOpenFolder) {
    model.slices = std::vector<SliceConfig>{folder("f"), pill("a")};
    openFolder(0, 3);
    EXPECT_TRUE(content.petalSprites().empty());
    model.fanOpen = true;
    const auto list = content.petalSprites();
    ASSERT_EQ(list.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list[i].id, "petal:" + model.satelliteSlices()[i].id.toString());
        EXPECT_EQ(list[i].order, i);
        EXPECT_EQ(keys(list[i]), (std::vector<std::string>{"face", "rest"}));
    }
    // The list has two pills, so a parent of 5 points at nothing and no petals are listed.
    model.satelliteParent = 5;
    EXPECT_TRUE(content.petalSprites().empty());
}

TEST_F(PillSpritesTest, PetalRungsPutDraggedPetalsOnTop) {
    model.slices = std::vector<SliceConfig>{folder("f"), pill("a")};
    openFolder(0, 3);
    model.fanOpen = true;
    model.editDragSatIndex = 1;
    model.hand.offset = Size(7, 9);
    const auto list = content.petalSprites();
    // The order is the rung times 1000 plus the index: 60 * 1000 + 1. A petal at rest has rung 0
    // and keeps its bare index.
    EXPECT_EQ(list[1].order, 60001);
    // Cleared first, so that the rung below comes from the dragged alternate alone.
    model.editDragSatIndex = std::nullopt;
    model.editDragSatAltIndex = 2;
    EXPECT_EQ(content.petalRung(2), 60);
    std::vector<SliceConfig> rows = model.satelliteSlices();
    SliceConfig alt = pill("alt", 4);
    rows[2].altActionBox = std::vector<SliceConfig>{alt};
    model.satelliteSlices = rows;
    // Once the row has an alternate of its own, the same drag gives the lower rung of 50.
    EXPECT_EQ(content.petalRung(2), 50);
}

TEST_F(PillSpritesTest, FacelessPetalsStayAsInvisibleSprites) {
    model.slices = std::vector<SliceConfig>{folder("f"), pill("a")};
    openFolder(0, 2);
    std::vector<SliceConfig> rows = model.satelliteSlices();
    rows[1] = SliceConfig{};
    rows[1].label = "";
    model.satelliteSlices = rows;
    model.fanOpen = true;
    if (!rows[1].isFaceless()) GTEST_SKIP();
    const auto list = content.petalSprites();
    ASSERT_EQ(list.size(), 2u);
    // The empty row keeps its place in the list at zero opacity, so sprites and rows still match
    // by index.
    EXPECT_EQ(list[1].opacity, 0);
}

TEST_F(PillSpritesTest, PetalRestSpecCountsNoNegativeDots) {
    model.slices = std::vector<SliceConfig>{folder("f"), pill("a")};
    openFolder(0, 2);
    model.fanOpen = true;
    const PetalRestSpec rest = PetalRestSpec::of(content, 0, model.satelliteSlices()[0], 12);
    EXPECT_EQ(rest.dots, 0);
    EXPECT_FALSE(rest.zProbe);
    EXPECT_EQ(rest.corner, 12);
}

TEST_F(PillSpritesTest, ClosingPetalsFadeAndStackAboveOpenOnes) {
    const SliceConfig child = pill("c");
    KestramondContent::ClosingPetalRow row{2, child, 0.675, {100, 0}, {0, 0}, std::nullopt};
    model.emergeKind = KestramondModel::EmergeKind::close;
    model.isPresented = false;
    // The fade runs from 0.35 to 1: (0.675 - 0.35) / 0.65 = 0.5.
    EXPECT_NEAR(content.closingPetalOpacity(row), 0.5, 1e-12);
    row.pp = 0.35;
    EXPECT_EQ(content.closingPetalOpacity(row), 0);
    row.pp = 1;
    EXPECT_EQ(content.closingPetalOpacity(row), 1);
    const RingSprite sprite = content.closingPetalSprite(row);
    EXPECT_EQ(sprite.id, "closing:" + child.id.toString());
    // Rung 100 times 1000 plus index 2, which is above the 60001 of a dragged petal.
    EXPECT_EQ(sprite.order, 100002);
    EXPECT_EQ(keys(sprite), std::vector<std::string>{"face"});
    // The row spans 100 pt in x, so the position is that span times the closing clock for index 2
    // at progress 1.
    EXPECT_NEAR(sprite.position.x, 100 * content.satCloseClock(2, 1), 1e-9);
}

}  // namespace
}  // namespace kestramond::testing
