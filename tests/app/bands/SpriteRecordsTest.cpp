// Sprite specs, the diagnostics that name what changed between two specs, and band slots.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <unordered_set>

#include "Kestramond/view/layers/RingBandSlot.h"
#include "Kestramond/view/sprites/SpriteFamilies.h"
#include "Kestramond/view/sprites/SpriteSpec.h"

namespace kestramond {
namespace {

// Checks value-type behaviour of the ring's drawing layer: when two wrapped specs count as equal,
// how a difference between two mirrors is spelled out, and how band slots compare, hash and print.
// The small records here supply the input. Their mirror() turns fields into a labelled tree, and
// the diff functions walk two such trees side by side. The only state touched outside a test's own
// locals is the static sprite memo, which its test empties again.
struct RecordsInner {
    int radius = 0;
    std::string tint;
    bool operator==(const RecordsInner&) const = default;
    SpecMirror mirror() const {
        // The comparison above is defaulted and takes in new fields by itself, but this list is
        // written by hand. A field left out here would make two records unequal with no difference
        // to name.
        return SpecMirror::record({{"radius", mirrorOf(radius)}, {"tint", mirrorOf(tint)}});
    }
};

struct RecordsFace {
    std::string label;
    RecordsInner body;
    bool operator==(const RecordsFace&) const = default;
    SpecMirror mirror() const {
        // Mirroring body through mirrorOf keeps it a nested record, which gives paths such as
        // body.radius.
        return SpecMirror::record({{"label", mirrorOf(label)}, {"body", mirrorOf(body)}});
    }
};

// Prints like RecordsFace, but is another type.
struct RecordsLookalike {
    // Same members in the same order as RecordsFace, so one initializer list fits both and only
    // the type can tell them apart.
    std::string label;
    RecordsInner body;
    bool operator==(const RecordsLookalike&) const = default;
};

TEST(SpriteSpecTest, EqualWhenTheSameTypeWrapsEqualValues) {
    EXPECT_EQ(SpriteSpec(3), SpriteSpec(3));
    EXPECT_NE(SpriteSpec(3), SpriteSpec(4));
    // Plain C++ finds 1 == true and 1 == 1L, so the inequality here and on the next line comes
    // from the wrapped type alone.
    EXPECT_NE(SpriteSpec(1), SpriteSpec(true));
    EXPECT_NE(SpriteSpec(1), SpriteSpec(1L));
    const RecordsFace face{"Mail", {12, "#FF0000"}};
    EXPECT_EQ(SpriteSpec(face), SpriteSpec(RecordsFace{"Mail", {12, "#FF0000"}}));
    EXPECT_NE(SpriteSpec(face), SpriteSpec(RecordsLookalike{"Mail", {12, "#FF0000"}}));
    EXPECT_EQ(SpriteSpec(face).value<RecordsFace>()->label, "Mail");
    // Asking for a type other than the wrapped one gives a null pointer, not a conversion.
    EXPECT_EQ(SpriteSpec(face).value<int>(), nullptr);
}

TEST(SpriteSpecTest, FirstDifferenceNamesThePath) {
    const RecordsFace a{"Mail", {12, "#FF0000"}};
    const struct {
        const char* name;
        SpecMirror left;
        SpecMirror right;
        // The format is the dotted path, then "=", the left leaf, an arrow and the right leaf. Two
        // bare leaves have no path, hence "=1→2".
        std::string expected;
    } rows[] = {
        {"equal records", mirrorOf(a), mirrorOf(a), "same"},
        {"numbers", mirrorOf(1), mirrorOf(2), "=1→2"},
        {"a top field", mirrorOf(a), mirrorOf(RecordsFace{"Notes", a.body}), "label=Mail→Notes"},
        {"a nested field", mirrorOf(a), mirrorOf(RecordsFace{"Mail", {13, "#FF0000"}}),
         "body.radius=12→13"},
        {"long leaves are cut at 24 characters", mirrorOf(std::string(30, 'a')),
         mirrorOf(std::string(30, 'b')), "=" + std::string(24, 'a') + "→" + std::string(24, 'b')},
    };
    for (const auto& row : rows)
        EXPECT_EQ(specFirstDiff(row.left, row.right), row.expected) << row.name;
}

TEST(SpriteSpecTest, FirstDifferenceStopsAfterFourLevels) {
    SpecMirror leafA = SpecMirror::leaf("1");
    SpecMirror leafB = SpecMirror::leaf("2");
    // Wrapping goes from the inside out: "e" ends up next to the leaf and "a" outermost, so the
    // full path would be a.b.c.d.e.
    for (const char* label : {"e", "d", "c", "b", "a"}) {
        leafA = SpecMirror::record({{label, leafA}});
        leafB = SpecMirror::record({{label, leafB}});
    }
    // The fifth label and the leaf values are missing because the walk ends after four labels.
    EXPECT_EQ(specFirstDiff(leafA, leafB), "a.b.c.d");
}

TEST(SpriteSpecTest, FieldChangesListEveryChangedFieldOrSayType) {
    const RecordsInner a{12, "#FF0000"};
    EXPECT_EQ(specFieldChanges(mirrorOf(a), mirrorOf(RecordsInner{13, "#00FF00"})),
              "radius=12→13 tint=#FF0000→#00FF00");
    // No change gives an empty string here, whereas specFirstDiff answers "same".
    EXPECT_EQ(specFieldChanges(mirrorOf(a), mirrorOf(a)), "");
    EXPECT_EQ(specFieldChanges(mirrorOf(a), mirrorOf(3)), "type");
    // A field with an empty label is printed as "?".
    EXPECT_EQ(specFieldChanges(SpecMirror::record({{"", mirrorOf(1)}}),
                               SpecMirror::record({{"", mirrorOf(2)}})),
              "?=1→2");
}

TEST(SpriteFamiliesTest, EndPassEmptiesTheMemo) {
    SpriteFamilies::built[SpriteFamilies::key(nullptr, "root")].push_back({0.0, RingSprite{}});
    SpriteFamilies::endPass();
    EXPECT_TRUE(SpriteFamilies::built.empty());
    // A second call on an empty memo must be harmless.
    SpriteFamilies::endPass();
    EXPECT_TRUE(SpriteFamilies::built.empty());
}

TEST(RingBandSlotTest, EqualityAndHashFollowTheCaseAndItsPayloads) {
    using S = ArrangeSurface;
    EXPECT_EQ(RingBandSlot::rootRows(0), RingBandSlot::rootRows(-0.0));
    // 0 and -0.0 compare equal but differ in their bits, and an unordered set needs equal keys to
    // hash alike.
    EXPECT_EQ(RingBandSlot::rootRows(0).hash(), RingBandSlot::rootRows(-0.0).hash());
    EXPECT_NE(RingBandSlot::rootRows(0), RingBandSlot::bodyRows(0));
    EXPECT_NE(RingBandSlot::rootRows(0), RingBandSlot::rootRows(2));
    EXPECT_NE(RingBandSlot::altRows(S::root, 0), RingBandSlot::altRows(S::satellite, 0));
    EXPECT_NE(RingBandSlot::parkedAlts(true), RingBandSlot::parkedAlts(false));
    EXPECT_EQ(RingBandSlot::greyMarks(S::satellite), RingBandSlot::greyMarks(S::satellite));
    // NaN is unequal to itself, so a slot holding one could not be found again in a set.
    EXPECT_NE(RingBandSlot::rootRows(NAN), RingBandSlot::rootRows(NAN));
    std::unordered_set<RingBandSlot, RingBandSlotHash> all = {
        RingBandSlot::rootRows(-2),        RingBandSlot::rootRows(0),
        RingBandSlot::rootRows(2),         RingBandSlot::petals(),
        RingBandSlot::altRows(S::root, 0), RingBandSlot::altRows(S::satellite, 0),
        RingBandSlot::parkedAlts(true),    RingBandSlot::greyMarks(S::root),
        RingBandSlot::bodyRows(-3),        RingBandSlot::bodyRows(0),
        RingBandSlot::coverRows(),         RingBandSlot::inkBodies(),
        RingBandSlot::emptyBoxes(S::root), RingBandSlot::gooField(),
    };
    // All 14 slots must stay distinct, including those that share a payload, such as rootRows(0)
    // and bodyRows(0).
    EXPECT_EQ(all.size(), 14u);
    EXPECT_TRUE(all.count(RingBandSlot::rootRows(-0.0)));
}

TEST(RingBandSlotTest, PrintsItsCaseAndPayloads) {
    EXPECT_EQ(RingBandSlot::rootRows(50).description(), "rootRows(z: 50.0)");
    EXPECT_EQ(RingBandSlot::bodyRows(-3).description(), "bodyRows(z: -3.0)");
    EXPECT_EQ(RingBandSlot::altRows(ArrangeSurface::satellite, 0.5).description(),
              "altRows(surface: satellite, z: 0.5)");
    EXPECT_EQ(RingBandSlot::parkedAlts(true).description(), "parkedAlts(shown: true)");
    EXPECT_EQ(RingBandSlot::emptyBoxes(ArrangeSurface::root).description(),
              "emptyBoxes(surface: root)");
    // A case without payload prints its bare name, with no parentheses.
    EXPECT_EQ(RingBandSlot::gooField().description(), "gooField");
}

}  // namespace
}  // namespace kestramond
