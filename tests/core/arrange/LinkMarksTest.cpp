// Link marks: which seats carry which mark, pair identities, moved marks and glyph rides.

#include "KestramondCore/arrange/LinkMarks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "tests/core/model/TestPill.h"

namespace kestramond::testing {
namespace {

using Mark = LinkMarks::Mark;
using SeatMark = LinkMarks::SeatMark;
using platform::Uuid;

// In the last byte FF with 0F gives F0. The first id is zero everywhere else, so the second's F0,
// 40 and 80 bytes come through unchanged. The result does not depend on the order of the two ids,
// so a pair has one identity whichever side is named first.
TEST(LinkMarks, PairIdentityIsTheBytewiseExclusiveOr) {
    const Uuid a = Uuid::fromString("00000000-0000-0000-0000-0000000000FF");
    const Uuid b = Uuid::fromString("F0000000-0000-4000-8000-00000000000F");
    EXPECT_EQ(LinkMarks::pairID(a, b), Uuid::fromString("F0000000-0000-4000-8000-0000000000F0"));
    EXPECT_EQ(LinkMarks::pairID(a, b), LinkMarks::pairID(b, a));
    // No version bits are set: a pill paired with itself is the zero id.
    EXPECT_TRUE(LinkMarks::pairID(uid("x"), uid("x")).isNil());
}

// The arguments are the seats with a main, with a parked alternative and with a couple. A seat
// without a main gets no mark, and the flag tells a couple (true) from a main with something
// parked over it (false).
TEST(LinkMarks, DecideMarksCouplesLinkedAndParkedOverAMainUnlinked) {
    // Seat 1: couple and parked (one linked mark); 2: parked over a main; 3: parked, no main.
    EXPECT_EQ(LinkMarks::decide({1, 2, 5}, {1, 2, 3}, {1, 5}),
              (std::set<Mark>{{1, true}, {2, false}, {5, true}}));
    EXPECT_TRUE(LinkMarks::decide({}, {3}, {}).empty());
}

// The same rules as for the plain marks, but each mark also carries the pair id of the main and
// its partner. The parked one at 6 and the couple at 7 have no main beneath them and drop out. At
// seat 2 the id is built from the couple's partner and not the parked one.
TEST(LinkMarks, SeatMarksCarryPairIdsInSeatOrder) {
    const std::map<int, Uuid> mains{{0, uid("m0")}, {2, uid("m2")}, {4, uid("m4")}};
    const std::map<int, Uuid> parked{{4, uid("p4")}, {2, uid("p2")}, {6, uid("p6")}};
    const std::map<int, Uuid> couples{{2, uid("c2")}, {0, uid("c0")}, {7, uid("c7")}};
    EXPECT_EQ(LinkMarks::seatMarks(mains, parked, couples),
              (std::vector<SeatMark>{
                  {0, true, LinkMarks::pairID(uid("m0"), uid("c0"))},
                  {2, true, LinkMarks::pairID(uid("m2"), uid("c2"))},  // the couple wins
                  {4, false, LinkMarks::pairID(uid("m4"), uid("p4"))},
              }));
}

// The result holds the old marks, not the new ones. A mark counts as moved when it is gone from
// its seat and one of the same kind has turned up on a seat that lacked it. If nothing new of its
// kind appears, it has simply vanished.
TEST(LinkMarks, AMarkMovedWhenOneOfItsKindAppearedElsewhere) {
    EXPECT_EQ(LinkMarks::moved({{2, true}}, {{5, true}}), (std::vector<Mark>{{2, true}}));
    EXPECT_TRUE(LinkMarks::moved({{2, true}}, {{5, false}}).empty());
    EXPECT_TRUE(LinkMarks::moved({{2, true}}, {{2, true}}).empty());
    EXPECT_TRUE(LinkMarks::moved({{2, true}}, {}).empty());
    // Both kinds change at once: the unlinked mark leaves 1 for 4 and the linked one leaves 2 for
    // 5. The linked mark at 3 is in both sets, so it is neither moved nor taken as a new arrival.
    std::vector<Mark> both =
        LinkMarks::moved({{1, false}, {2, true}, {3, true}}, {{4, false}, {5, true}, {3, true}});
    // Sorting keeps the comparison independent of the order in which the moved marks come back.
    std::sort(both.begin(), both.end());
    EXPECT_EQ(both, (std::vector<Mark>{{1, false}, {2, true}}));
}

// Several conditions can hold at once, so the order of the rules decides. The first case is also
// held, linked and previewed, yet the sides swap wins; the second has a preview at 3 as well, yet
// being held and linked comes before it.
TEST(LinkMarks, GlyphRideFirstMatchingRow) {
    struct Case {
        const char* name;
        bool held, sides, linked, inSwap;
        std::optional<int> previewed;
        GlyphRide ride;
    };
    const Case cases[] = {
        {"a sides swap pins everything", true, true, true, false, 3, GlyphRide::pinnedToSeat()},
        {"the held linked row rides", true, false, true, true, 3, GlyphRide::rides()},
        {"the held unlinked row is pinned", true, false, false, false, std::nullopt,
         GlyphRide::pinnedToSeat()},
        {"a previewed row follows its preview", false, false, false, true, 4,
         GlyphRide::followsPreview(4)},
        {"a linked row outside the swap rides", false, false, true, false, std::nullopt,
         GlyphRide::rides()},
        {"a linked row in the swap is pinned", false, false, true, true, std::nullopt,
         GlyphRide::pinnedToSeat()},
        {"an unlinked row is pinned", false, false, false, false, std::nullopt,
         GlyphRide::pinnedToSeat()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinkMarks::glyphRide(c.held, c.sides, c.linked, c.inSwap, c.previewed), c.ride)
            << c.name;
}

}  // namespace
}  // namespace kestramond::testing
