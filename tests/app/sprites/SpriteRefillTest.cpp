// Sprite lists written over the lists of an earlier pass, and the piece callables they hold:
// a list that grows or shrinks between passes reads as a fresh build, and nothing a pass's
// closures captured outlives the pass.

#include <memory>
#include <stdexcept>

#include "Kestramond/view/sprites/SpriteCall.h"
#include "tests/app/sprites/SpriteFixture.h"

namespace kestramond::testing {
namespace {

class SpriteRefillTest : public SpriteFixture {
protected:
    // Two sprite lists hold the same drawing: ids, geometry, pieces and what their specs read.
    static void expectSame(const std::vector<RingSprite>& got, const std::vector<RingSprite>& want,
                           const std::string& label) {
        ASSERT_EQ(ids(got), ids(want)) << label;
        for (std::size_t i = 0; i < got.size(); ++i) {
            const RingSprite& a = got[i];
            const RingSprite& b = want[i];
            const std::string at = label + " " + a.id;
            EXPECT_EQ(a.size, b.size) << at;
            EXPECT_EQ(a.position, b.position) << at;
            EXPECT_TRUE(a.transform == b.transform) << at;
            EXPECT_EQ(a.opacity, b.opacity) << at;
            EXPECT_EQ(a.blur, b.blur) << at;
            EXPECT_EQ(a.order, b.order) << at;
            EXPECT_EQ(a.snapHalf, b.snapHalf) << at;
            ASSERT_EQ(keys(a), keys(b)) << at;
            for (std::size_t k = 0; k < a.pieces.size(); ++k) {
                const RingSprite::Piece& p = a.pieces[k];
                const RingSprite::Piece& q = b.pieces[k];
                EXPECT_EQ(p.opacity, q.opacity) << at << " " << p.key;
                EXPECT_EQ(p.blur, q.blur) << at << " " << p.key;
                EXPECT_EQ(p.vector, q.vector) << at << " " << p.key;
                ASSERT_TRUE(p.spec && q.spec) << at << " " << p.key;
                EXPECT_TRUE(p.spec() == q.spec()) << at << " " << p.key;
                EXPECT_EQ(static_cast<bool>(p.content), static_cast<bool>(q.content));
            }
        }
    }
};

// This test verifies that a band's list written over its list of the pass before reads exactly
// as a list built afresh, for each kind of band the ring redraws while the pointer moves, as the
// ring and its open folder lose and gain pills between passes.
TEST_F(SpriteRefillTest, AListWrittenOverTheLastPassMatchesAFreshBuild) {
    struct Case {
        const char* label;
        RingBandSlot slot;
        // Pills of the ring and petals of the open folder on each pass.
        std::vector<std::pair<int, int>> passes;
    };
    const Case cases[] = {
        {"root rung", RingBandSlot::rootRows(0), {{8, 0}, {5, 0}, {8, 0}, {10, 0}}},
        {"body rung", RingBandSlot::bodyRows(0), {{8, 0}, {3, 0}, {8, 0}}},
        {"cover bodies", RingBandSlot::coverRows(), {{8, 0}, {4, 0}, {9, 0}}},
        {"petals", RingBandSlot::petals(), {{8, 7}, {8, 3}, {8, 7}, {8, 0}, {8, 5}}},
        {"ink bodies", RingBandSlot::inkBodies(), {{8, 0}, {2, 0}, {8, 0}}},
    };
    for (const Case& c : cases) {
        std::vector<RingSprite> kept;
        int pass = 0;
        for (const auto& [pillCount, petalCount] : c.passes) {
            const std::string label =
                std::string(c.label) + " pass " + std::to_string(pass++);
            model.slices = pills("p", pillCount);
            if (petalCount > 0) {
                openFolder(0, petalCount);
                model.fanOpen = true;
            } else {
                model.satelliteParent = std::nullopt;
            }
            content.ringSprites(c.slot, kept);
            SpriteFamilies::endPass();
            const std::vector<RingSprite> fresh = content.ringSprites(c.slot);
            SpriteFamilies::endPass();
            expectSame(kept, fresh, label);
            for (RingSprite& s : kept) s.release();
        }
    }
}

// This test verifies that a petal's closures, which read their pill from the model when they
// run, answer an empty spec and view once the folder no longer has that petal instead of
// reading past its list.
TEST_F(SpriteRefillTest, APetalsClosuresAfterItsFolderShrankReadNothing) {
    openFolder(0, 7);
    model.fanOpen = true;
    const std::vector<RingSprite> list = content.ringSprites(RingBandSlot::petals());
    ASSERT_EQ(list.size(), 7u);
    model.satelliteSlices = pills("s", 3);
    for (const RingSprite::Piece& p : list[6].pieces) {
        if (p.vector) continue;
        EXPECT_NO_THROW((void)p.spec()) << p.key;
        EXPECT_NO_THROW((void)p.content()) << p.key;
    }
    const RingSprite::Piece* face = piece(list[6], "face");
    ASSERT_NE(face, nullptr);
    const SpriteSpec spec = face->spec();
    const PetalFaceSpec* value = spec.value<PetalFaceSpec>();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->pillSize, 0);  // the empty spec: nothing was read
}

// This test verifies that the memo's lists, kept from pass to pass to be written over, keep
// nothing that the pass's closures captured (the content view's shared state, the model).
TEST_F(SpriteRefillTest, TheMemoKeepsItsSpritesWithoutWhatTheirClosuresHeld) {
    const long before = content.gooState.use_count();
    // A rung no pill stands on: the whole family stays in the memo with its closures.
    EXPECT_TRUE(content.ringSprites(RingBandSlot::rootRows(5)).empty());
    EXPECT_GT(content.gooState.use_count(), before);
    SpriteFamilies::endPass();
    EXPECT_EQ(content.gooState.use_count(), before);
    // The next pass writes over the spares and hands them out with fresh closures.
    std::vector<RingSprite> kept = content.ringSprites(RingBandSlot::rootRows(0));
    EXPECT_EQ(kept.size(), 8u);
    EXPECT_EQ(SpritePass::familyBuilds("root"), 2);
    SpriteFamilies::endPass();
    EXPECT_GT(content.gooState.use_count(), before);
    for (RingSprite& s : kept) s.release();
    EXPECT_EQ(content.gooState.use_count(), before);
}

// This test verifies that a family whose list is made whole each pass (the alternate rows)
// keeps one list of spares however many passes run, and that a family written over its spares
// uses them up.
TEST_F(SpriteRefillTest, AFamilyKeepsNoMoreSparesThanOneList) {
    SpriteFamilyMemo memo;
    const SpriteFamilyMemo::Key key{&model, "altRoot"};
    for (int pass = 0; pass < 5; ++pass) {
        SpriteFamilyMemo::Family& family = memo.add(key);
        EXPECT_EQ(family.spares.size(), pass == 0 ? 0u : 3u) << pass;
        family.list = SpriteFamilyMemo::Tagged(3);
        memo.clear();
    }
    SpriteFamilyMemo::Family& family = memo.add(key);
    for (int i = 0; i < 3; ++i) family.list.emplace_back(0.0, family.spare());
    EXPECT_TRUE(family.spares.empty());
}

// This test verifies the piece callable: a closure holding a content view stays inside the
// value, a larger one works from the heap, and copies, moves and resets keep or drop what the
// closure holds as a std::function would.
TEST_F(SpriteRefillTest, APieceCallableHoldsItsClosureLikeAFunction) {
    using Call = SpriteCall<int()>;
    const KestramondContent self = content;
    const auto small = [self, i = 3] { return i + (self.model ? 1 : 0); };
    EXPECT_TRUE(Call::storesInline<decltype(small)>);
    struct Big {
        char bytes[Call::kInline + 8] = {};
        int operator()() const { return 7; }
    };
    EXPECT_FALSE(Call::storesInline<Big>);

    auto token = std::make_shared<int>(5);
    struct Case {
        const char* label;
        bool big;
    };
    for (const Case& c : {Case{"inline", false}, Case{"heap", true}}) {
        Call call;
        if (c.big)
            call = [token, big = Big{}] { return *token + big(); };
        else
            call = [token] { return *token; };
        EXPECT_EQ(call(), c.big ? 12 : 5) << c.label;
        EXPECT_EQ(token.use_count(), 2) << c.label;
        Call copy = call;
        EXPECT_EQ(token.use_count(), 3) << c.label;
        EXPECT_EQ(copy(), call()) << c.label;
        Call moved = std::move(copy);
        EXPECT_FALSE(copy) << c.label;
        EXPECT_EQ(token.use_count(), 3) << c.label;
        moved = nullptr;
        call.reset();
        EXPECT_EQ(token.use_count(), 1) << c.label;
        EXPECT_THROW(call(), std::bad_function_call) << c.label;
    }
}

}  // namespace
}  // namespace kestramond::testing
