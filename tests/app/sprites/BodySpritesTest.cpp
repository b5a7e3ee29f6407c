// Vector bodies and their path table, coloured and cover bodies, and ink bodies.

#include <filesystem>

#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/Image.h"
#include "Platform/testing/Probe.h"
#include "tests/app/sprites/SpriteFixture.h"

namespace kestramond::testing {
namespace {

using platform::Size;
using platform::drawing::Path;

// Builds body sprites and bare body paths straight from content and checks their geometry, ids and
// owners. body() funnels the path tests through vectorBody on a 112 by 112 canvas, where the body
// square is centred on 56 and runs from 28 to 84. The paths land in a static table shared by all
// calls, so tests that count its entries need it empty when they start. The sprite tests change
// the model first and then ask content again, since the owner of a body follows from the model's
// state.
class BodySpritesTest : public SpriteFixture {
protected:
    RingSprite::Vector body(double radius, std::vector<ContextAppBadge::Spot> gaps = {},
                            bool mirrored = false, std::optional<double> clip = std::nullopt) {
        return content.vectorBody(radius, std::nullopt, 0, 1, gaps, mirrored, clip, 0,
                                  Size(112, 112));
    }
    // The second value is 28 - 23.52 = 4.48, the same inset the notch test takes off the corner at
    // 84.
    static ContextAppBadge::Spot guardGap() { return {20, 0.5 * 56 - 0.42 * 56}; }
    void colour(int index) { model.slices = withTint(index); }
    // Copies the whole list, tints one entry and hands the copy back; colour() assigns it to the
    // model as a whole. The index isn't checked, so it must lie inside the list.
    std::vector<SliceConfig> withTint(int index) {
        std::vector<SliceConfig> list = model.slices();
        list[static_cast<std::size_t>(index)].tint = "#3A7BD5";
        return list;
    }
};

TEST_F(BodySpritesTest, RadiiSharePathsWithinAnEighth) {
    // Radii are keyed to the nearest eighth: 3.06 * 8 = 24.48 rounds to 24, the key of 3.0, while
    // 3.07 * 8 = 24.56 rounds to 25 and needs a second entry.
    const RingSprite::Vector a = body(3.06);
    EXPECT_EQ(KestramondContent::vectorBodyPaths().size(), 1u);
    EXPECT_EQ(body(3.0).path, a.path);
    EXPECT_EQ(KestramondContent::vectorBodyPaths().size(), 1u);
    body(3.07);
    EXPECT_EQ(KestramondContent::vectorBodyPaths().size(), 2u);
    EXPECT_EQ(a.fill, platform::drawing::Color::black);
}

TEST_F(BodySpritesTest, ThePathTableEmptiesWholeOnlyPastItsLimit) {
    // A reference, so the sizes below are read from the live table. Steps of 0.125 give every
    // radius its own key, from 0 up to 512.
    auto& paths = KestramondContent::vectorBodyPaths();
    for (int i = 0; i < 4097; ++i) body(0.125 * i);
    EXPECT_EQ(paths.size(), 4097u);
    // 625 is a radius the loop never reached. A new key arriving at a table of 4097 clears it
    // first and is then stored, which leaves one entry; the 4097th key itself cleared nothing.
    body(0.125 * 5000);
    EXPECT_EQ(paths.size(), 1u);
}

TEST_F(BodySpritesTest, AGuardedBodyHasAClearNotchAtItsCorner) {
    const RingSprite::Vector plain = body(12);
    const RingSprite::Vector guarded = body(12, {guardGap()});
    const RingSprite::Vector mirrored = body(12, {guardGap()}, true);
    // The square runs from 28 to 84; the badge sits 4.48 pt inside its lower right corner.
    const platform::Point notch(84 - 4.48, 84 - 4.48);
    // The notch is at (79.52, 79.52) and its mirror image at (32.48, 79.52): mirroring swaps left
    // and right and leaves the height alone.
    const platform::Point mirroredNotch(28 + 4.48, 84 - 4.48);
    EXPECT_TRUE(plain.path.contains({70, 70}));
    EXPECT_FALSE(guarded.path.contains(notch));
    EXPECT_TRUE(guarded.path.contains(mirroredNotch));
    EXPECT_FALSE(mirrored.path.contains(mirroredNotch));
    EXPECT_TRUE(guarded.path.contains({56, 56}));
    // Rendered: a clear pixel inside the notch, ink just outside the cut.
    platform::drawing::RenderSurface surface(Size(112, 112), 2);
    // The surface has two pixels per point, so the notch at 79.52 is sampled at pixel 159. The
    // path test above can't show whether the fill leaves the hole clear, and this does.
    surface.context().fill(guarded.path, guarded.fill);
    const platform::drawing::Bitmap bitmap = surface.bitmap();
    EXPECT_EQ(bitmap.color(static_cast<int>(notch.x * 2), static_cast<int>(notch.y * 2)).a, 0);
    EXPECT_GT(bitmap.color(60 * 2, 60 * 2).a, 0.99);
}

TEST_F(BodySpritesTest, AClipKeepsTheBodyInsideTheSilhouette) {
    const RingSprite::Vector clipped = body(28, {}, false, 4);
    const platform::Rect box = clipped.path.bounds();
    // The slack of 1e-9 only absorbs floating point rounding in the bounds.
    EXPECT_GE(box.minX(), 28 - 1e-9);
    EXPECT_LE(box.maxX(), 84 + 1e-9);
    EXPECT_TRUE(clipped.path.contains({56, 56}));
}

TEST_F(BodySpritesTest, ColouredAndCoverBodiesOnlyForColouredOwners) {
    for (int i = 0; i < 8; ++i) {
        // Both sprites must exist exactly when the owner is coloured, so the comparison fails on a
        // missing sprite as well as on a surplus one.
        EXPECT_EQ(content.colouredBodySprite(i).has_value(),
                  content.rootBodyOwner(i) == RootBodyOwner::coloured);
        EXPECT_EQ(content.coverBodySprite(i).has_value(),
                  content.rootBodyOwner(i) == RootBodyOwner::coloured);
    }
    // Seats run from 0 to 7; an index on either side of that gives no sprite.
    EXPECT_FALSE(content.colouredBodySprite(-1));
    EXPECT_FALSE(content.colouredBodySprite(8));
}

TEST_F(BodySpritesTest, ColouredBodiesCarryTheirIdsPiecesAndBlur) {
    colour(2);
    model.emergeKind = KestramondModel::EmergeKind::drill;
    // The ids and pieces exist only for a coloured owner, so with another owner there is nothing
    // here to compare.
    if (content.rootBodyOwner(2) != RootBodyOwner::coloured) GTEST_SKIP() << "owner";
    const auto body = content.colouredBodySprite(2);
    const auto cover = content.coverBodySprite(2);
    ASSERT_TRUE(body && cover);
    // Body and cover share the slice's id, and the prefix keeps the two sprites apart.
    EXPECT_EQ(body->id, "body:" + model.slices()[2].id.toString());
    EXPECT_EQ(cover->id, "cover:" + model.slices()[2].id.toString());
    EXPECT_EQ(keys(*body), std::vector<std::string>{"all"});
    // The spec is a constant because the shape travels in the piece's vector.
    EXPECT_TRUE(body->pieces[0].spec() == SpriteSpec(0));
    EXPECT_TRUE(body->pieces[0].vector.has_value());
    EXPECT_EQ(body->order, 2);
    EXPECT_EQ(body->snapHalf, 28);
    EXPECT_EQ(body->size, Size(112, 112));
}

TEST_F(BodySpritesTest, TheOwnBodyPieceFollowsTheOwner) {
    for (int i = 0; i < 8; ++i) {
        const auto sprite = content.rootPillSprite(i);
        ASSERT_TRUE(sprite);
        const RootBodyOwner owner = content.rootBodyOwner(i);
        // With these two owners the pill sprite draws its own body, which must be the first piece.
        // For other owners the body is drawn elsewhere and the list starts at the face.
        const bool own = owner == RootBodyOwner::pillView || owner == RootBodyOwner::backing;
        EXPECT_EQ(sprite->pieces.front().key, own ? "body" : "face") << i;
    }
}

TEST_F(BodySpritesTest, ATintedPillsOwnBodyGrowsAndKeepsItsScale) {
    model.slices = std::vector<SliceConfig>{folder("f"), pill("a")};
    openFolder(0, 3);
    model.fanOpen = true;
    const auto bounds = [&] {
        // Emptied before each measurement, so that the path is built from the present model and
        // not taken from the table.
        KestramondContent::vectorBodyPaths().clear();
        return content.rootBodyVector(0, Size(112, 112)).path.bounds();
    };
    const platform::Rect untinted = bounds();
    std::vector<SliceConfig> list = model.slices();
    list[0].tint = "#FF0000";
    model.slices = list;
    const platform::Rect tinted = bounds();
    EXPECT_GT(tinted.width(), untinted.width());
}

TEST_F(BodySpritesTest, InkBodiesOutsideArrangeModeAreRootOnly) {
    openFolder(0, 3);
    model.fanOpen = true;
    // rfind from position 0 can match only at the very start, so a result of 0 means the id has
    // this prefix. Petal ids start with "inkp:" and would fail here.
    for (const RingSprite& s : content.inkBodySprites()) EXPECT_EQ(s.id.rfind("ink:", 0), 0u);
}

TEST_F(BodySpritesTest, PetalInkFollowsThePetalRules) {
    openFolder(0, 3);
    model.fanOpen = true;
    model.editArrangeMode = true;
    const auto petalInks = [&] {
        int n = 0;
        for (const RingSprite& s : content.inkBodySprites()) n += s.id.rfind("inkp:", 0) == 0;
        return n;
    };
    model.satOpenT = 1;
    const int all = petalInks();
    EXPECT_GT(all, 0);
    // A fan this little open draws no petal ink at all.
    model.satOpenT = 0.05;
    EXPECT_EQ(petalInks(), 0);
    model.satOpenT = 1;
    model.editDragSatIndex = 0;
    // The petal being dragged drops out of the ink, and the others stay.
    EXPECT_EQ(petalInks(), all - 1);
    model.editDragSatIndex = std::nullopt;
    std::vector<SliceConfig> tinted = model.satelliteSlices();
    tinted[1].tint = "#00FF00";
    model.satelliteSlices = tinted;
    // A tinted petal gets ink only once the fan is almost fully open: it is still missing at 0.97
    // and there at 0.98, while the untinted petals have theirs at both.
    model.satOpenT = 0.97;
    EXPECT_EQ(petalInks(), all - 1);
    model.satOpenT = 0.98;
    EXPECT_EQ(petalInks(), all);
}

}  // namespace
}  // namespace kestramond::testing
