// The sprite record's keys and transform, the pass memo and the dispatch by band slot.

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "KestramondCore/layout/GooField.h"
#include "tests/app/sprites/SpriteFixture.h"

namespace kestramond::testing {
namespace {

// Holds each level that a case of RootRungsFollowRuleA expects. A case with a level missing here
// would still pass, because its pill would be neither found nor expected on the rungs tried.
constexpr double kSpriteRungs[] = {-2, 0, 2, 50, 60};

class SpritePassTest : public SpriteFixture {
protected:
    // The first call in a pass builds the whole root family; calls for other rungs in that pass
    // pick from it.
    std::vector<RingSprite> rung(double z) {
        return content.ringSprites(RingBandSlot::rootRows(z));
    }
    std::vector<RingSprite> bodies(double z) {
        return content.ringSprites(RingBandSlot::bodyRows(z));
    }
};

// In C++ 1 == true and 0 == false both hold, so only a comparison of the held types can tell the
// first two pairs apart. The last pair differs in one field alone.
TEST_F(SpritePassTest, SpecsOfDifferentTypesNeverMatch) {
    EXPECT_FALSE(SpriteSpec(1) == SpriteSpec(true));
    EXPECT_FALSE(SpriteSpec(0) == SpriteSpec(false));
    EXPECT_TRUE(SpriteSpec(0) == SpriteSpec(0));
    EXPECT_FALSE(SpriteSpec(EmptyBoxSpec{56, 12, 0}) == SpriteSpec(EmptyBoxSpec{56, 12, 0.5}));
}

// Spec holders are handed out again once their specs end: a spec still held keeps its value
// and its own storage while specs of its type and of others come and go around it.
TEST_F(SpritePassTest, AHeldSpecKeepsItsValueWhileOthersComeAndGo) {
    std::vector<std::pair<SpriteSpec, std::string>> held;
    for (int round = 0; round < 200; ++round) {
        // Successive rounds differ in both letter and length (20 to 26 characters), so a value
        // overwritten by a neighbouring round shows up.
        const std::string text(20 + round % 7, static_cast<char>('a' + round % 26));
        SpriteSpec words(text);
        SpriteSpec number(round);
        if (round % 3 == 0) held.emplace_back(words, text);
        if (round % 4 == 0) held.emplace_back(number, std::to_string(round));
        // Dropping the older half frees holders while newer specs live on, so later rounds can
        // reuse them. At round 9 seven specs are held (four texts, three numbers); the first three
        // go and four stay.
        if (round % 10 == 9) held.erase(held.begin(), held.begin() + held.size() / 2);
    }
    // Collects addresses, not values: two held specs sharing one holder would insert the same
    // address and leave the set smaller than held.
    std::set<const void*> storage;
    for (const auto& [spec, was] : held) {
        if (const std::string* text = spec.value<std::string>()) {
            EXPECT_EQ(*text, was);
            storage.insert(text);
        } else {
            ASSERT_TRUE(spec.value<int>());
            EXPECT_EQ(std::to_string(*spec.value<int>()), was);
            storage.insert(spec.value<int>());
        }
    }
    EXPECT_EQ(storage.size(), held.size());
}

// A filled spec writes over its scope's spare only when the spare holds its type and nothing
// else holds the spare: a spec shown elsewhere, one of another type, or one offered outside the
// scope keeps its value.
TEST_F(SpritePassTest, AFilledSpecWritesOverOnlyASpareNothingElseHolds) {
    // The closure refers to the caller's text, so it has to run before fill returns.
    const auto fill = [](const std::string& text) {
        return SpriteSpec::filled<std::string>([&text](std::string& s) { s = text; });
    };
    // shared adds a second holder of the spare, scoped keeps a Refill alive during the fill, and
    // writtenOver is the expected outcome. Only the case with a matching type, no second holder
    // and an open scope expects reuse.
    struct Case {
        const char* name;
        std::optional<SpriteSpec> spare;
        bool shared;
        bool scoped;
        bool writtenOver;
    };
    std::vector<Case> cases;
    cases.push_back({"a lone spare", fill(std::string(40, 'a')), false, true, true});
    cases.push_back({"a spare held elsewhere", fill(std::string(40, 'a')), true, true, false});
    cases.push_back({"a spare of another type", SpriteSpec(7), false, true, false});
    cases.push_back({"a spare out of scope", fill(std::string(40, 'a')), false, false, false});
    for (Case& c : cases) {
        // A plain copy counts as another holder of the spare. The comparison value below is taken
        // with copy() instead, because a second holder would stop even the lone spare from being
        // written over.
        const std::optional<SpriteSpec> elsewhere = c.shared ? c.spare : std::nullopt;
        const SpriteSpec before = c.spare->copy();
        // Null for the spare that holds an int. The new spec's text pointer is not null, so the
        // address check below then correctly reads as not written over.
        const void* storage = c.spare->value<std::string>();
        std::optional<SpriteSpec> made;
        if (c.scoped) {
            // The offer of the spare lasts only for this block; made is declared outside it so
            // that the result can be checked after the scope has closed.
            const SpriteSpec::Refill refill(&c.spare);
            made = fill(std::string(30, 'b'));
        } else {
            made = fill(std::string(30, 'b'));
        }
        ASSERT_TRUE(made->value<std::string>()) << c.name;
        EXPECT_EQ(*made->value<std::string>(), std::string(30, 'b')) << c.name;
        EXPECT_EQ(made->value<std::string>() == storage, c.writtenOver) << c.name;
        EXPECT_EQ(!c.spare, c.writtenOver) << c.name << ": a spare written over is handed over";
        if (c.spare) {
            EXPECT_TRUE(*c.spare == before) << c.name;
        }
        if (elsewhere) {
            EXPECT_TRUE(*elsewhere == before) << c.name;
        }
    }
}

TEST_F(SpritePassTest, TheLayerTransformTakesTheMatrixInOrder) {
    Homography h;
    // Nine different values, none of them zero, so a swapped or transposed element cannot go
    // unnoticed among the sixteen compared below.
    h.h = {{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}};
    const std::array<double, 16> m = h.matrix4();
    const platform::Transform3D t = spriteTransform(h);
    const double got[16] = {t.m11, t.m12, t.m13, t.m14, t.m21, t.m22, t.m23, t.m24,
                            t.m31, t.m32, t.m33, t.m34, t.m41, t.m42, t.m43, t.m44};
    for (int i = 0; i < 16; ++i) EXPECT_EQ(got[i], m[static_cast<std::size_t>(i)]) << i;
}

// Negative input gives 0. For halves, 3.25 * 2 = 6.5 rounds to 7, giving 3.5, while 3.24 * 2 =
// 6.48 rounds to 6, giving 3. For sixty-fourths, 2.0078125 * 64 = 128.5 rounds to 129, giving
// 2.015625.
TEST_F(SpritePassTest, QuantaRoundHalvesAwayFromZero) {
    struct Case {
        double in, half, sixtyFourth;
    };
    for (const Case& c : {Case{-1, 0, 0}, Case{0, 0, 0}, Case{3.24, 3.0, 3.234375},
                          Case{3.25, 3.5, 3.25}, Case{2.0078125, 2.0, 2.015625}}) {
        EXPECT_EQ(SpriteQuanta::half(c.in), c.half) << c.in;
        EXPECT_EQ(SpriteQuanta::sixtyFourth(c.in), c.sixtyFourth) << c.in;
    }
    // Both results fit steps of an eighth: 3.06 * 8 = 24.48 rounds to 24, giving 3, and 3.07 * 8 =
    // 24.56 rounds to 25, giving 3.125.
    EXPECT_EQ(BodyPathKey::length(3.06), 3.0);
    EXPECT_EQ(BodyPathKey::length(3.07), 3.125);
}

TEST_F(SpritePassTest, EndPassEmptiesTheWholeMemo) {
    SpriteFamilies::endPass();
    EXPECT_TRUE(SpriteFamilies::built.empty());
    rung(0);
    bodies(0);
    // One entry for the root family and one for the bodies, however many sprites each holds.
    EXPECT_EQ(SpriteFamilies::built.size(), 2u);
    SpriteFamilies::endPass();
    EXPECT_TRUE(SpriteFamilies::built.empty());
    rung(0);
    // The build counter runs on across endPass, so the rebuild after the memo was emptied makes it
    // 2. Only the SpritePass::clear in SetUp starts it afresh.
    EXPECT_EQ(SpritePass::familyBuilds("root"), 2);
}

TEST_F(SpritePassTest, EachFamilyIsBuiltOncePerModelAndPass) {
    // Five rungs are asked for, yet the count below stays at 1: a rung without pills does not
    // cause another build either.
    for (double z : kSpriteRungs) rung(z);
    bodies(-3);
    bodies(0);
    EXPECT_EQ(SpritePass::familyBuilds("root"), 1);
    EXPECT_EQ(SpritePass::familyBuilds("bodies"), 1);
    // A second model keeps its own list.
    KestramondModel other;
    other.slices = pills("o", 3);
    const KestramondContent otherContent{&other};
    const auto mine = rung(0);
    const auto theirs = otherContent.ringSprites(RingBandSlot::rootRows(0));
    // The counter goes by family name across models: one build for this model and one for the
    // other. The rung(0) call just above adds none, as its list is still in the memo.
    EXPECT_EQ(SpritePass::familyBuilds("root"), 2);
    EXPECT_EQ(mine.size(), 8u);
    EXPECT_EQ(theirs.size(), 3u);
    EXPECT_EQ(SpriteFamilies::built.count(SpriteFamilies::key(&model, "root")), 1u);
    EXPECT_EQ(SpriteFamilies::built.count(SpriteFamilies::key(&other, "root")), 1u);
}

TEST_F(SpritePassTest, RootRungsFollowRuleA) {
    struct Case {
        const char* name;
        std::function<void(KestramondModel&)> set;
        int seat;
        double level;
    };
    const std::vector<Case> cases = {
        {"resting", [](KestramondModel&) {}, 3, 0},
        {"dragged", [](KestramondModel& m) { m.editDragIndex = 3; }, 3, 60},
        {"swap flight", [](KestramondModel& m) { m.arrangeSwapFlightRow = 3; }, 3, 60},
        {"alternate dragged", [](KestramondModel& m) { m.editDragAltIndex = 3; }, 3, 50},
        {"compass lean at 0",
         [](KestramondModel& m) { m.compassTransition = CompassTransition::leaning(3, 0); }, 3, 0},
        {"compass lean above 0",
         [](KestramondModel& m) { m.compassTransition = CompassTransition::leaning(3, 0.01); }, 3,
         2},
        {"closing beneath, other seat",
         [](KestramondModel& m) {
             // Seat 1 is the closing parent here, so seat 3 counts as one of the others and drops
             // to -2.
             m.closingRing = KestramondModel::ClosingRing::beneath;
             m.satCloseParent = 1;
         },
         3, -2},
        {"closing beneath, its own seat dragged",
         [](KestramondModel& m) {
             // Seat 3 is both the closing parent and the dragged pill. The parent does not sink
             // with the others, so the drag decides and puts it at 60.
             m.closingRing = KestramondModel::ClosingRing::returning;
             m.satCloseParent = 3;
             m.editDragIndex = 3;
         },
         3, 60},
        {"closing without a parent",
         [](KestramondModel& m) { m.closingRing = KestramondModel::ClosingRing::beneath; }, 3, 0},
    };
    for (const Case& c : cases) {
        // A fresh model for each case keeps one case's settings out of the next. It takes over the
        // fixture's slices and appearance, so the pills and their size stay the same.
        KestramondModel m;
        m.slices = model.slices();
        m.appearance = model.appearance();
        c.set(m);
        const KestramondContent view{&m};
        const std::string id = "root:" + m.slices()[c.seat].id.toString();
        for (double z : kSpriteRungs) {
            const auto list = view.ringSprites(RingBandSlot::rootRows(z));
            // Checks both directions: the pill must stand on its expected rung and on none of the
            // other rungs tried.
            EXPECT_EQ(find(list, id) != nullptr, z == c.level) << c.name << " at " << z;
        }
        // Memo keys contain the model's address, and the next case's model may land at the same
        // one. Without ending the pass, it could be served this case's list.
        SpriteFamilies::endPass();
    }
}

TEST_F(SpritePassTest, RecedingBeatsDragging) {
    model.slices = std::vector<SliceConfig>{folder("f"), pill("a"), pill("b")};
    openFolder(0, 3);
    model.fanOpen = true;
    model.editDragIndex = 1;
    // Guards the premise: unless the open folder at seat 0 makes seat 1 recede, the checks below
    // would say nothing about which of the two rules wins.
    ASSERT_TRUE(content.rootRecededByOpen(1));
    EXPECT_NE(find(rung(-2), rootId(1)), nullptr);
    EXPECT_EQ(find(rung(60), rootId(1)), nullptr);
}

TEST_F(SpritePassTest, EmptyRingsAndBandsThatAreEmptyByRule) {
    model.slices = std::vector<SliceConfig>{};
    EXPECT_TRUE(rung(0).empty());
    EXPECT_TRUE(bodies(0).empty());
    EXPECT_TRUE(content.ringSprites(RingBandSlot::coverRows()).empty());
    // An empty list is remembered like a full one, so an empty ring is not built again on each
    // request.
    EXPECT_EQ(SpriteFamilies::built.count(SpriteFamilies::key(&model, "root")), 1u);
    model.slices = pills("p", 8);
    // The memo still holds the lists built for the empty ring; the new pills only show once the
    // pass has ended.
    SpriteFamilies::endPass();
    EXPECT_TRUE(content.ringSprites(RingBandSlot::gooField()).empty());
    EXPECT_TRUE(content.ringSprites(RingBandSlot::altRows(ArrangeSurface::root, 0)).empty());
    EXPECT_TRUE(content.ringSprites(RingBandSlot::greyMarks(ArrangeSurface::root)).empty());
    EXPECT_TRUE(content.ringSprites(RingBandSlot::parkedAlts(false)).empty());
    model.editArrangeMode = true;
    EXPECT_TRUE(content.ringSprites(RingBandSlot::parkedAlts(false)).empty());
    EXPECT_TRUE(content.ringSprites(RingBandSlot::emptyBoxes(ArrangeSurface::satellite)).empty());
    EXPECT_FALSE(content.ringSprites(RingBandSlot::emptyBoxes(ArrangeSurface::root)).empty());
    // The same band goes from filled to empty with no endPass in between, so this rule has to take
    // effect on each request and not only when a list is built.
    model.arrangePortalsOnly = true;
    EXPECT_TRUE(content.ringSprites(RingBandSlot::emptyBoxes(ArrangeSurface::root)).empty());
}

TEST_F(SpritePassTest, TheGooBandGetsAPictureUnlessTheSwitchTurnsItOff) {
    struct Case {
        std::optional<int> override;
        bool picture;
    };
    for (const Case& c : {Case{std::nullopt, true}, Case{3, true}, Case{1, true}, Case{0, false},
                          Case{-1, false}}) {
        // No override and values above zero give a picture; zero and below turn it off.
        RingMetrics::gooPassOverride = c.override;
        EXPECT_EQ(content.gooFieldPicture().has_value(), c.picture);
    }
}

TEST_F(SpritePassTest, GooPictureFadesWithTheFlipAndHandsTheHubOver) {
    model.flipFade = 0.4;
    auto faded = content.gooFieldPicture();
    ASSERT_TRUE(faded);
    EXPECT_EQ(faded->fade, 0.4);
    // While the fade is below 1 the hub disc is handed over a second time, beside the picture; at
    // a full fade of 1 it is left out.
    EXPECT_EQ(faded->hubAgain, faded->picture.hubDisc);
    model.flipFade = 1;
    auto whole = content.gooFieldPicture();
    EXPECT_EQ(whole->fade, 1);
    EXPECT_FALSE(whole->hubAgain);
    EXPECT_FALSE(whole->cap);
    // The default ink is black, so naming it changes nothing.
    model.probeGooInk = platform::drawing::Color::black;
    EXPECT_EQ(*content.gooFieldPicture(), *whole);
    GooFieldPicture capped = *whole;
    capped.cap = platform::drawing::GooCap{platform::drawing::Path::rect({0, 0, 4, 4}),
                                           platform::drawing::Color::red};
    // The two pictures differ only in the colour of the cap, so equality has to look inside the
    // cap and not just at whether there is one.
    GooFieldPicture other = capped;
    other.cap->colour = platform::drawing::Color::blue;
    EXPECT_FALSE(capped == other);
}

TEST_F(SpritePassTest, TheGooBleedsSixtyUnlessPetalsOpenAroundTheRing) {
    for (const char* style : {"drill", "anything"}) {
        setStyle(style);
        EXPECT_EQ(KestramondContent::gooBleed(110, 56), 60) << style;
        const platform::Rect extent = content.gooExtent();
        EXPECT_EQ(extent.origin.x, -60);
        // 28 is half of the fixture's 56-point pill. The extent adds the bleed of 60 on both
        // sides, hence the origin at -60 and the extra 120 in width.
        const double side = (content.frameOrbit(model.appearance()) + 28) * 2 + 40;
        EXPECT_EQ(extent.size.width, side + 120);
    }
    for (const char* style : {"satellite", "centered"}) {
        setStyle(style);
        // Even a tiny ring gets at least 115 in these styles; the larger ring below has to go
        // beyond that floor.
        EXPECT_GE(KestramondContent::gooBleed(10, 10), 115) << style;
        EXPECT_GT(KestramondContent::gooBleed(200, 70), 115) << style;
    }
}

// This test verifies that a bloom on screen, open or closing, widens the goo to the petals' reach
// whatever the style, so its petals' bodies are not cut at the goo's edge.
TEST_F(SpritePassTest, ABloomOnScreenWidensTheGoo) {
    setStyle("drill");
    const double o = content.frameOrbit(model.appearance());
    const double reach = KestramondContent::gooBloomBleed(o, model.appearance().pillSize);
    // If the reach were 60 or less, a widened extent could not be told from the ordinary one.
    ASSERT_GT(reach, 60);
    model.satelliteParent = 0;
    EXPECT_EQ(content.gooExtent().origin.x, -reach);
    model.satelliteParent = std::nullopt;
    model.satCloseParent = 0;
    EXPECT_EQ(content.gooExtent().origin.x, -reach);
    // With neither an open nor a closing parent left, the bleed falls back to 60, so the widening
    // does not outlast the bloom.
    model.satCloseParent = std::nullopt;
    EXPECT_EQ(content.gooExtent().origin.x, -60);
}

}  // namespace
}  // namespace kestramond::testing
