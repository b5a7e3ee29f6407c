// Moves between the two sides of a row, swaps of seats and whole rows, link toggles and the
// row previews of the seat-list engine.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "KestramondCore/arrange/DualList.h"
#include "tests/core/arrange/SeatListPills.h"

namespace kestramond::testing {
namespace {

using Preview = DualList::RowPreview;

std::vector<TestPill> threeWithRider() {
    std::vector<TestPill> list = ringOf({"A0", "A1", "A2"});
    list[1] = list[1].withAlt(riding("r1"));
    return list;
}

TEST(DualListMainToAlt, AMainGoesOutToTheShelf) {
    // Its riding alternative takes the seat; the main shows loose at the target, hosted by the
    // first entry without an alternative.
    std::vector<TestPill> list = threeWithRider();
    ASSERT_TRUE(DualList::mainToAlt(list, 8, 1, 5));
    EXPECT_EQ(mainsOf(list, 8), "A0 r1 A2 . . . . .");
    EXPECT_EQ(shelfOf(list, 8), ". . . . . A1 . .");
    EXPECT_EQ(hostOf(list, "A1")->label, "A0");
    EXPECT_EQ(altNamed(list, "A1"), parkedAt("A1", 5, true));

    // Without an alternative and with no free host: its entry goes and a blank on the vacated
    // seat holds it.
    std::vector<TestPill> busy = ringOf({"A0", "A1", "A2"});
    busy[0] = busy[0].withAlt(riding("r0"));
    busy[2] = busy[2].withAlt(riding("r2"));
    ASSERT_TRUE(DualList::mainToAlt(busy, 8, 1, 5));
    EXPECT_EQ(mainsOf(busy, 8), "A0 _ A2 . . . . .");
    EXPECT_EQ(shelfOf(busy, 8), "r0 . r2 . . A1 . .");
}

TEST(DualListMainToAlt, AMainTradesPlacesWithWhatShowsAtTheTarget) {
    // Its own parked alternative: the two trade sides, the alternative taking the main seat.
    std::vector<TestPill> own = ringOf({"A0", "A1", "A2"});
    own[1] = own[1].withAlt(parkedAt("p", 4, true));
    ASSERT_TRUE(DualList::mainToAlt(own, 8, 1, 4));
    EXPECT_EQ(mainsOf(own, 8), "A0 p A2 . . . . .");
    EXPECT_EQ(shelfOf(own, 8), ". . . . A1 . . .");
    EXPECT_EQ(hostOf(own, "A1")->label, "p");
    EXPECT_FALSE(hostOf(own, "p")->unlinked);

    // Another row's linked rider: it comes down, the main rides linked in its place.
    std::vector<TestPill> other = threeWithRider();
    other[2] = other[2].withAlt(riding("r2"));
    ASSERT_TRUE(DualList::mainToAlt(other, 8, 1, 2));
    EXPECT_EQ(mainsOf(other, 8), "A0 r2 A2 . . . . .");
    EXPECT_EQ(shelfOf(other, 8), ". r1 A1 . . . . .");
    EXPECT_EQ(altNamed(other, "A1"), riding("A1"));
}

TEST(DualListAltToMain, AShelfPillComesDownToASeat) {
    // The same row over a real main is the sides swap.
    std::vector<TestPill> same = threeWithRider();
    std::vector<TestPill> swapped = threeWithRider();
    ASSERT_TRUE(DualList::altToMain(same, 8, 1, 1));
    ASSERT_TRUE(DualList::swapSides(swapped, 8, 1));
    EXPECT_EQ(same, swapped);

    // A loose pill onto a real main: the main goes out, loose, to the shelf seat it came from.
    std::vector<TestPill> loose = ringOf({"A0", "A1", "A2"});
    loose[0] = loose[0].withAlt(parkedAt("p", 5, true));
    ASSERT_TRUE(DualList::altToMain(loose, 8, 5, 2));
    EXPECT_EQ(mainsOf(loose, 8), "A0 A1 p . . . . .");
    EXPECT_EQ(shelfOf(loose, 8), ". . . . . A2 . .");
    EXPECT_EQ(altNamed(loose, "A2"), parkedAt("A2", 5, true));

    // A linked alternative onto another row's main: the two rows' pills trade as a couple.
    std::vector<TestPill> couple = threeWithRider();
    ASSERT_TRUE(DualList::altToMain(couple, 8, 1, 2));
    EXPECT_EQ(mainsOf(couple, 8), "A0 A1 r1 . . . . .");
    EXPECT_EQ(shelfOf(couple, 8), ". A2 . . . . . .");
    EXPECT_EQ(altNamed(couple, "A2"), riding("A2"));

    // Onto an empty seat it is appended; onto a faceless entry it takes its place and its pill.
    std::vector<TestPill> gaps = threeWithRider();
    gaps.push_back(blank("b", 6).withAlt(parkedAt("kept", 7, true)));
    ASSERT_TRUE(DualList::altToMain(gaps, 8, 1, 4));
    ASSERT_TRUE(DualList::altToMain(gaps, 8, 7, 6));
    EXPECT_EQ(mainsOf(gaps, 8), "A0 A1 A2 . r1 . kept .");
    EXPECT_EQ(shelfOf(gaps, 8), ". . . . . . . .");
}

TEST(DualListSwapSides, TheMainAndTheAlternativeOfARowTradeSides) {
    // A linked couple: the alternative becomes the main and the main rides under it, linked.
    std::vector<TestPill> couple = threeWithRider();
    ASSERT_TRUE(DualList::swapSides(couple, 8, 1));
    EXPECT_EQ(mainsOf(couple, 8), "A0 r1 A2 . . . . .");
    EXPECT_EQ(hostOf(couple, "A1")->label, "r1");
    EXPECT_EQ(altNamed(couple, "A1"), riding("A1"));

    // A loose pill hosted elsewhere: the main takes its place, loose, and the main's own rider
    // finds another host.
    std::vector<TestPill> loose = threeWithRider();
    loose[0] = loose[0].withAlt(parkedAt("p", 2, true));
    loose[2] = loose[2].withAlt(parkedAt("own", 6));
    ASSERT_TRUE(DualList::swapSides(loose, 8, 2));
    EXPECT_EQ(mainsOf(loose, 8), "A0 A1 p . . . . .");
    EXPECT_EQ(altNamed(loose, "A2"), parkedAt("A2", 2, true));
    EXPECT_EQ(hostOf(loose, "own")->label, "A0");
    EXPECT_EQ(shelfOf(loose, 8), ". r1 A2 . . . own .");
}

TEST(DualListMoveAlt, OnlyParkedAlternativesMoveAlongTheShelf) {
    std::vector<TestPill> list = threeWithRider();
    list[0] = list[0].withAlt(parkedAt("p", 4, true));
    list[2] = list[2].withAlt(parkedAt("q", 6, true));
    ASSERT_TRUE(DualList::moveAlt(list, 8, 4, 5));
    EXPECT_EQ(shelfOf(list, 8), ". r1 . . . p q .");
    // Onto a seat where another parked one shows: they trade shelf seats.
    ASSERT_TRUE(DualList::moveAlt(list, 8, 5, 6));
    EXPECT_EQ(shelfOf(list, 8), ". r1 . . . q p .");
    // Clamped target.
    ASSERT_TRUE(DualList::moveAlt(list, 8, 6, 99));
    EXPECT_EQ(shelfOf(list, 8), ". r1 . . . q . p");
}

TEST(DualListSwapMains, TwoSeatsTradeAndParkedAlternativesStay) {
    std::vector<TestPill> list = threeWithRider();
    list[2] = list[2].withAlt(parkedAt("p", 2, true));
    ASSERT_TRUE(DualList::swapMains(list, 8, 1, 2));
    EXPECT_EQ(mainsOf(list, 8), "A0 A2 A1 . . . . .");
    // r1 rode along to 2, so the loose p moves to its host's new seat.
    EXPECT_EQ(shelfOf(list, 8), ". p r1 . . . . .");
    // To an empty seat in range it moves alone.
    ASSERT_TRUE(DualList::swapMains(list, 8, 0, 7));
    EXPECT_EQ(mainsOf(list, 8), ". A2 A1 . . . . A0");
}

TEST(DualListSwapWholeRows, TwoRowsTradeEverythingInPlace) {
    std::vector<TestPill> list = seated({std::nullopt, std::nullopt, std::nullopt, std::nullopt});
    list[0] = list[0].withAlt(parkedAt("p1", 1, true));
    list[3] = list[3].withAlt(parkedAt("p3", 3, true));
    list[2] = list[2].withAlt(riding("r2"));
    ASSERT_TRUE(DualList::swapWholeRows(list, 8, 1, 2));
    EXPECT_EQ(mainsOf(list, 8), "m0 m2 m1 m3 . . . .");
    EXPECT_EQ(shelfOf(list, 8), ". r2 p1 p3 . . . .");
    ASSERT_TRUE(DualList::swapWholeRows(list, 8, 3, 6));
    EXPECT_EQ(mainsOf(list, 8), "m0 m2 m1 . . . m3 .");
    EXPECT_EQ(shelfOf(list, 8), ". r2 p1 . . . p3 .");
}

TEST(DualListToggleLink, UnlinksARiderAndLinksAParkedPill) {
    // Twice on a rider: parked and loose at its host's seat, then linked and riding again.
    std::vector<TestPill> list = threeWithRider();
    ASSERT_TRUE(DualList::toggleLink(list, 8, 1));
    EXPECT_EQ(altNamed(list, "r1"), parkedAt("r1", 1, true));
    ASSERT_TRUE(DualList::toggleLink(list, 8, 1));
    EXPECT_EQ(altNamed(list, "r1"), riding("r1"));

    // Parked over a seat without a main: linked, still parked.
    std::vector<TestPill> alone = threeWithRider();
    alone[0] = alone[0].withAlt(parkedAt("p", 5, true));
    ASSERT_TRUE(DualList::toggleLink(alone, 8, 5));
    EXPECT_EQ(altNamed(alone, "p"), parkedAt("p", 5, false));
    // Parked over another free main: that main takes it, linked and riding.
    std::vector<TestPill> over = threeWithRider();
    over[0] = over[0].withAlt(parkedAt("p", 2, true));
    ASSERT_TRUE(DualList::toggleLink(over, 8, 2));
    EXPECT_EQ(hostOf(over, "p")->label, "A2");
    EXPECT_EQ(altNamed(over, "p"), riding("p"));
}

TEST(DualListSwaps, EveryRefusalLeavesTheListAsItWas) {
    using Op = std::function<bool(std::vector<TestPill>&)>;
    struct Case {
        const char* name;
        std::vector<TestPill> list;
        Op op;
    };
    const std::vector<TestPill> rider = threeWithRider();
    std::vector<TestPill> parked = threeWithRider();
    parked[0] = parked[0].withAlt(parkedAt("p", 2, true));
    // Six seats make no placeholder hosts: every entry but A1 carries a rider.
    std::vector<TestPill> noHost = ringOf({"A0", "A1", "A2", "A3", "A4"});
    for (TestPill& p : noHost)
        if (p.label != "A1") p = p.withAlt(riding("r" + p.label));
    std::vector<TestPill> doubled = threeWithRider();
    doubled[0] = doubled[0].withAlt(parkedAt("p", 1, true));
    std::vector<TestPill> taken = parked;
    taken[2] = taken[2].withAlt(parkedAt("q", 6, true));
    const std::vector<TestPill> unslotted = seated({std::nullopt, std::nullopt});
    const Case cases[] = {
        {"main to shelf from an empty seat", rider,
         [](auto& l) { return DualList::mainToAlt(l, 8, 5, 6); }},
        {"main to shelf with no host", noHost,
         [](auto& l) { return DualList::mainToAlt(l, 6, 1, 5); }},
        {"alternative down from an empty shelf seat", rider,
         [](auto& l) { return DualList::altToMain(l, 8, 4, 5); }},
        {"sides of a row without an alternative", rider,
         [](auto& l) { return DualList::swapSides(l, 8, 2); }},
        {"sides of a row without a main", parked,
         [](auto& l) { return DualList::swapSides(l, 8, 5); }},
        {"move a rider along the shelf", rider,
         [](auto& l) { return DualList::moveAlt(l, 8, 1, 4); }},
        {"move onto a rider's shelf seat", parked,
         [](auto& l) { return DualList::moveAlt(l, 8, 2, 1); }},
        {"move a parked pill onto itself", parked,
         [](auto& l) { return DualList::moveAlt(l, 8, 2, 2); }},
        {"move from an empty shelf seat", parked,
         [](auto& l) { return DualList::moveAlt(l, 8, 6, 5); }},
        {"swap a seat with itself", rider, [](auto& l) { return DualList::swapMains(l, 8, 1, 1); }},
        {"swap from an empty seat", rider, [](auto& l) { return DualList::swapMains(l, 8, 5, 1); }},
        {"swap to an empty seat outside the ring", rider,
         [](auto& l) { return DualList::swapMains(l, 8, 1, 8); }},
        {"swap a row with itself, not even normalised", unslotted,
         [](auto& l) { return DualList::swapWholeRows(l, 8, 1, 1); }},
        {"toggle where nothing shows", rider,
         [](auto& l) { return DualList::toggleLink(l, 8, 4); }},
        {"unlink a rider over a pill parked on its seat", doubled,
         [](auto& l) { return DualList::toggleLink(l, 8, 1); }},
        {"link to a main that carries one", taken,
         [](auto& l) { return DualList::toggleLink(l, 8, 2); }},
    };
    for (const Case& c : cases) {
        std::vector<TestPill> list = c.list;
        EXPECT_FALSE(c.op(list)) << c.name;
        EXPECT_EQ(list, c.list) << c.name;
    }
}

TEST(DualListPreview, DeltasAreKeyedByTheSeatBeforeTheMove) {
    const auto rotate = [](int from, int to) {
        return [from, to](std::vector<TestPill>& l) {
            return DualList::rotate(l, 8, from, to, true, std::nullopt);
        };
    };
    const std::vector<int> zeros(8, 0);
    // The Part's own table: a shift of three seats.
    const Preview shift = DualList::preview(ringOf({"A0", "A1", "A2", "A3", "A4", "A5", "A6", "A7"}),
                                            8, rotate(1, 4));
    EXPECT_EQ(shift, (Preview{{0, 3, -1, -1, -1, 0, 0, 0}, zeros, zeros, zeros}));
    // Across the boundary the deltas are plain differences, never reduced mod n.
    const Preview across = DualList::preview(
        ringOf({"A0", "A1", "A2", "A3", "A4", "A5", "A6", "A7"}), 8, rotate(6, 1));
    EXPECT_EQ(across.mainDelta, (std::vector<int>{7, -1, 0, 0, 0, 0, -5, -1}));

    // Gaps pair the k-th free seat before with the k-th after.
    const Preview gaps = DualList::preview(ringOf({"A0", "A1", "A2"}), 8, rotate(0, 5));
    EXPECT_EQ(gaps.mainDelta, (std::vector<int>{5, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(gaps.gapDelta, (std::vector<int>{0, 0, 0, -3, -1, -1, 0, 0}));

    // A parked pill moving along the shelf, and the empty shelf seats closing behind it.
    std::vector<TestPill> shelf = ringOf({"A0", "A1", "A2"});
    shelf[0] = shelf[0].withAlt(parkedAt("p", 2, true));
    const Preview moved = DualList::preview(
        shelf, 8, [](std::vector<TestPill>& l) { return DualList::moveAlt(l, 8, 2, 6); });
    EXPECT_EQ(moved, (Preview{zeros, {0, 0, 4, 0, 0, 0, 0, 0}, zeros, {0, 0, 0, -1, -1, -1, -1, 0}}));

    // A refusal previews nothing; no seats, no rows.
    const auto refuses = [](std::vector<TestPill>&) { return false; };
    EXPECT_EQ(DualList::preview(shelf, 8, refuses), Preview::zero(8));
    EXPECT_EQ(Preview::zero(8), (Preview{zeros, zeros, zeros, zeros}));
    EXPECT_EQ(DualList::preview(shelf, 0, refuses), (Preview{{}, {}, {}, {}}));
    EXPECT_EQ(Preview::zero(-2), (Preview{{}, {}, {}, {}}));
}

}  // namespace
}  // namespace kestramond::testing
