// Seat moves of the seat-list engine: rotating on eight, seven and other rings (shift, trade,
// half laps, faceless targets, empty slices), leaving a seat, and arriving as a main or an
// alternative.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "KestramondCore/arrange/DualList.h"
#include "tests/core/arrange/SeatListPills.h"

namespace kestramond::testing {
namespace {

const std::vector<std::string> kEight{"A0", "A1", "A2", "A3", "A4", "A5", "A6", "A7"};

TEST(DualListRotate, EightSeatsShiftTheShorterWayAndTheHandBreaksAHalfLap) {
    struct Case {
        const char* name;
        int from;
        int to;
        bool wraps;
        std::optional<int> hand;
        std::string mains;
    };
    const std::string upHalfLap = "A1 A2 A3 A4 A0 A5 A6 A7";
    const Case cases[] = {
        {"1 → 4 without wrap", 1, 4, false, std::nullopt, "A0 A2 A3 A4 A1 A5 A6 A7"},
        {"1 → 4 with wrap: the short way is up", 1, 4, true, std::nullopt,
         "A0 A2 A3 A4 A1 A5 A6 A7"},
        {"4 → 1 without wrap", 4, 1, false, std::nullopt, "A0 A4 A1 A2 A3 A5 A6 A7"},
        {"6 → 1 with wrap: up across the boundary", 6, 1, true, std::nullopt,
         "A1 A6 A2 A3 A4 A5 A7 A0"},
        {"6 → 1 without wrap: down the long way", 6, 1, false, std::nullopt,
         "A0 A6 A1 A2 A3 A4 A5 A7"},
        {"half lap, the hand came from 2: up", 0, 4, true, 2, upHalfLap},
        {"half lap, the hand came from 6: down", 0, 4, true, 6, "A7 A1 A2 A3 A0 A4 A5 A6"},
        {"half lap, no hand: up since 0 < 4", 0, 4, true, std::nullopt, upHalfLap},
        {"half lap, the hand at the source: up", 0, 4, true, 0, upHalfLap},
        {"half lap, the hand at the target: up", 0, 4, true, 4, upHalfLap},
        {"half lap from above, no hand: down since 4 > 0", 4, 0, true, std::nullopt,
         "A4 A0 A1 A2 A3 A5 A6 A7"},
        {"half lap from above, the hand came from 6: up", 4, 0, true, 6,
         "A4 A1 A2 A3 A5 A6 A7 A0"},
        {"the target is clamped: 12 is 7", 1, 12, false, std::nullopt,
         "A0 A2 A3 A4 A5 A6 A7 A1"},
        {"a negative target is 0", 2, -5, true, std::nullopt, "A2 A0 A1 A3 A4 A5 A6 A7"},
    };
    for (const Case& c : cases) {
        std::vector<TestPill> list = ringOf(kEight);
        ASSERT_TRUE(DualList::rotate(list, 8, c.from, c.to, c.wraps, c.hand)) << c.name;
        EXPECT_EQ(mainsOf(list, 8), c.mains) << c.name;
        EXPECT_EQ(DualList::verify(list, 8), std::nullopt) << c.name;
    }
}

TEST(DualListRotate, RidingAlternativesTravelAndParkedOnesStay) {
    std::vector<TestPill> list = ringOf(kEight);
    list[1] = list[1].withAlt(riding("r1"));
    list[5] = list[5].withAlt(parkedAt("p5", 2, true));
    ASSERT_TRUE(DualList::rotate(list, 8, 1, 4, false, std::nullopt));
    EXPECT_EQ(mainsOf(list, 8), "A0 A2 A3 A4 A1 A5 A6 A7");
    EXPECT_EQ(shelfOf(list, 8), ". . p5 . r1 . . .");
}

TEST(DualListRotate, EightSeatsTradeAMainAndABlankWhicheverIsHeld) {
    const auto ring = [] {
        std::vector<TestPill> list = ringOf(kEight);
        list[5] = blank("b5", 5).withAlt(riding("ride"));
        return list;
    };
    for (const auto& [from, to] : {std::pair{2, 5}, std::pair{5, 2}}) {
        SCOPED_TRACE(std::to_string(from) + " → " + std::to_string(to));
        std::vector<TestPill> list = ring();
        ASSERT_TRUE(DualList::rotate(list, 8, from, to, true, std::nullopt));
        EXPECT_EQ(mainsOf(list, 8), "A0 A1 _ A3 A4 A2 A6 A7");
        // The blank's riding alternative stays where it showed, loose, now in the main's entry.
        EXPECT_EQ(shelfOf(list, 8), ". . . . . ride . .");
        EXPECT_EQ(hostOf(list, "ride")->label, "A2");
        EXPECT_EQ(altNamed(list, "ride")->slot, 5);
        EXPECT_TRUE(altNamed(list, "ride")->unlinked);
    }
    // A main that already carries one leaves the blank its own.
    std::vector<TestPill> list = ring();
    list[2] = list[2].withAlt(riding("own"));
    ASSERT_TRUE(DualList::rotate(list, 8, 2, 5, true, std::nullopt));
    // `own` rode along to 5, so the blank's parked pill moves to its host's new seat.
    EXPECT_EQ(shelfOf(list, 8), ". . ride . . own . .");
    EXPECT_EQ(hostOf(list, "ride")->id, uid("b5"));
    EXPECT_EQ(DualList::verify(list, 8), std::nullopt);
}

TEST(DualListRotate, EightSeatShiftsCarryBlanksAlong) {
    std::vector<TestPill> list = ringOf(kEight);
    list[1] = blank("b1", 1);
    ASSERT_TRUE(DualList::rotate(list, 8, 0, 2, false, std::nullopt));
    EXPECT_EQ(mainsOf(list, 8), "_ A2 A0 A3 A4 A5 A6 A7");
}

TEST(DualListRotate, SevenSeatsLeaveABlankWhereAMainLeftForAnEmptySeat) {
    std::vector<TestPill> list = ringOf({"A0", "A1", "A2", "A3", "A4"});
    list[0] = list[0].withAlt(parkedAt("loose", 3, true));
    ASSERT_TRUE(DualList::rotate(list, 7, 3, 6, false, std::nullopt));
    EXPECT_EQ(mainsOf(list, 7), "A0 A1 A2 _ A4 . A3");
    // The loose pill parked over seat 3 moved into the new blank and still shows there.
    EXPECT_EQ(shelfOf(list, 7), ". . . loose . . .");
    EXPECT_TRUE(list.back().isFaceless());
    EXPECT_EQ(list.back().altItem()->label, "loose");
    EXPECT_FALSE(list.front().altItem());

    // A shift onto a real main leaves no blank: the gap closes.
    std::vector<TestPill> shifted = ringOf({"A0", "A1", "A2", "A3", "A4"});
    ASSERT_TRUE(DualList::rotate(shifted, 7, 1, 3, false, std::nullopt));
    EXPECT_EQ(mainsOf(shifted, 7), "A0 A2 A3 A1 A4 . .");
    EXPECT_EQ(shifted.size(), 5u);
}

TEST(DualListRotate, OtherRingsFloatFacelessEntriesToFreeSeats) {
    // Six seats: only real mains shift; a faceless entry keeps its seat while it is free and
    // otherwise takes the lowest free one. No blank is left behind.
    std::vector<TestPill> list = ringOf({"A0", "A1", "A2"});
    list.push_back(blank("b", 3));
    list.push_back(pill("A3").withSlot(4));
    ASSERT_TRUE(DualList::rotate(list, 6, 0, 4, false, std::nullopt));
    EXPECT_EQ(mainsOf(list, 6), "A1 A2 _ A3 A0 .");
    ASSERT_TRUE(DualList::rotate(list, 6, 4, 5, false, std::nullopt));
    EXPECT_EQ(mainsOf(list, 6), "A1 A2 _ A3 . A0");
    EXPECT_EQ(list.size(), 5u);
}

TEST(DualListRotate, SevenSeatsReplaceAFacelessTargetAndKeepItsAlternative) {
    std::vector<TestPill> list = ringOf({"A0", "A1", "A2"});
    list.push_back(blank("host", 5).withAlt(parkedAt("shelf", 5, true)));
    ASSERT_TRUE(DualList::rotate(list, 7, 1, 5, false, std::nullopt));
    EXPECT_EQ(mainsOf(list, 7), "A0 _ A2 . . A1 .");
    EXPECT_EQ(hostOf(list, "shelf")->label, "A1");
    EXPECT_EQ(shelfOf(list, 7), ". . . . . shelf .");

    // The mover already carries one: the orphan finds another host.
    std::vector<TestPill> busy = ringOf({"A0", "A1", "A2"});
    busy[1] = busy[1].withAlt(riding("own"));
    busy.push_back(blank("host", 5).withAlt(parkedAt("shelf", 4, true)));
    ASSERT_TRUE(DualList::rotate(busy, 7, 1, 5, false, std::nullopt));
    EXPECT_EQ(hostOf(busy, "shelf")->label, "A0");
    EXPECT_EQ(shelfOf(busy, 7), ". . . . shelf own .");
}

TEST(DualListLeaveSeat, KeepsAParkedShelfPillShownWhereItsMainLeft) {
    const auto ring = [] {
        std::vector<TestPill> list = ringOf({"A0", "A1", "A2"});
        list[1] = list[1].withAlt(parkedAt("p", 5, true));
        return list;
    };
    std::vector<TestPill> list = ring();
    ASSERT_TRUE(DualList::leaveSeat(list, 8, 5));
    ASSERT_EQ(list.size(), 4u);
    EXPECT_FALSE(list[1].altItem());
    EXPECT_TRUE(list[3].isFaceless());
    EXPECT_EQ(list[3].slot, 5);
    EXPECT_EQ(list[3].altItem(), parkedAt("p", 5, true));  // its slot and flag kept

    // A faceless entry already there takes it; one that is already its host is enough.
    std::vector<TestPill> withBlank = ring();
    withBlank.push_back(blank("b", 5));
    ASSERT_TRUE(DualList::leaveSeat(withBlank, 8, 5));
    EXPECT_EQ(hostOf(withBlank, "p")->id, uid("b"));
    EXPECT_TRUE(DualList::leaveSeat(withBlank, 8, 5));
    EXPECT_EQ(withBlank.size(), 4u);
}

TEST(DualListArrive, AMainTakesItsSeatAndPushesARealMainToTheShelf) {
    // Onto a real main without an alternative: it becomes the newcomer's loose pill there.
    std::vector<TestPill> list = ringOf({"A0", "A1", "A2"});
    ASSERT_TRUE(DualList::arriveMain(list, 8, pill("N").withAlt(riding("left behind")), 1));
    EXPECT_EQ(mainsOf(list, 8), "A0 N A2 . . . . .");
    EXPECT_EQ(shelfOf(list, 8), ". A1 . . . . . .");
    EXPECT_TRUE(altNamed(list, "A1")->unlinked);
    EXPECT_EQ(altNamed(list, "A1")->slot, 1);
    EXPECT_FALSE(altNamed(list, "left behind"));

    // Onto a main with a riding alternative: the newcomer takes it riding; the pushed main is
    // hosted elsewhere and moved off the seat the rider shows at.
    std::vector<TestPill> couple = ringOf({"A0", "A1", "A2"});
    couple[1] = couple[1].withAlt(riding("r"));
    ASSERT_TRUE(DualList::arriveMain(couple, 8, pill("N"), 1));
    EXPECT_EQ(hostOf(couple, "r")->label, "N");
    EXPECT_EQ(hostOf(couple, "A1")->label, "A0");
    EXPECT_EQ(shelfOf(couple, 8), "A1 r . . . . . .");

    // Onto an empty seat of a ring with room: appended; onto a faceless entry: it replaces it
    // and keeps its alternative.
    std::vector<TestPill> gaps = ringOf({"A0"});
    gaps.push_back(blank("b", 4).withAlt(parkedAt("kept", 4, true)));
    ASSERT_TRUE(DualList::arriveMain(gaps, 8, pill("N"), 6));
    ASSERT_TRUE(DualList::arriveMain(gaps, 8, pill("M"), 4));
    EXPECT_EQ(mainsOf(gaps, 8), "A0 . . . M . N .");
    EXPECT_EQ(hostOf(gaps, "kept")->label, "M");
    EXPECT_FALSE(hostOf(gaps, "M")->unlinked);
}

TEST(DualListArrive, AnAlternativeParksLooseWhereNothingShows) {
    std::vector<TestPill> list = ringOf({"A0", "A1", "A2"});
    list[2] = list[2].withAlt(parkedAt("away", 6, true));
    ASSERT_TRUE(DualList::arriveAlt(list, 8, pill("N"), 1));
    EXPECT_EQ(hostOf(list, "N")->label, "A1");  // the main under it is free
    EXPECT_EQ(altNamed(list, "N"), parkedAt("N", 1, true));
    // Seat 2's main carries one already: the first free entry hosts it.
    ASSERT_TRUE(DualList::arriveAlt(list, 8, pill("M"), 2));
    EXPECT_EQ(hostOf(list, "M")->label, "A0");
    EXPECT_EQ(shelfOf(list, 8), ". N M . . . away .");
}

TEST(DualListMoves, EveryRefusalLeavesTheListAsItWas) {
    using Op = std::function<bool(std::vector<TestPill>&)>;
    struct Case {
        const char* name;
        std::vector<TestPill> list;
        Op op;
    };
    std::vector<TestPill> couple = ringOf({"A0", "A1", "A2"});
    couple[1] = couple[1].withAlt(riding("r"));
    std::vector<TestPill> packed = ringOf(kEight);
    for (TestPill& p : packed) p = p.withAlt(riding("r" + p.label));
    std::vector<TestPill> fullBare = ringOf(kEight);
    std::vector<TestPill> sevenFull = ringOf({"A0", "A1", "A2", "A3", "A4", "A5", "A6"});
    std::vector<TestPill> parkedFar = ringOf({"A0", "A1", "A2"});
    parkedFar[1] = parkedFar[1].withAlt(parkedAt("p", 5, true));
    std::vector<TestPill> blankBusy = parkedFar;
    blankBusy.push_back(blank("b", 5).withAlt(parkedAt("q", 6, true)));
    // Six seats make no placeholder hosts.
    std::vector<TestPill> orphanNowhere = ringOf({"A0", "A1", "A2", "A3", "A4"});
    for (TestPill& p : orphanNowhere) p = p.withAlt(riding("r" + p.label));
    orphanNowhere.push_back(blank("host", 5).withAlt(parkedAt("orphan", 5, true)));
    std::vector<TestPill> overfull = ringOf({"A0", "A1", "A2"});
    overfull[0] = overfull[0].withAlt(parkedAt("p", 5, true));

    const Case cases[] = {
        {"rotate onto itself", ringOf(kEight),
         [](auto& l) { return DualList::rotate(l, 8, 3, 3, true, std::nullopt); }},
        {"rotate onto itself after clamping", ringOf(kEight),
         [](auto& l) { return DualList::rotate(l, 8, 7, 40, true, std::nullopt); }},
        {"rotate from a seat without a real main", ringOf({"A0", "A1"}),
         [](auto& l) { return DualList::rotate(l, 8, 5, 0, true, std::nullopt); }},
        {"rotate from a seat outside the ring", ringOf({"A0", "A1"}),
         [](auto& l) { return DualList::rotate(l, 8, -3, 0, true, std::nullopt); }},
        {"rotate on a ring without seats", ringOf({"A0"}),
         [](auto& l) { return DualList::rotate(l, 0, 0, 1, false, std::nullopt); }},
        {"rotate onto a faceless host whose orphan finds no home", orphanNowhere,
         [](auto& l) { return DualList::rotate(l, 6, 0, 5, false, std::nullopt); }},
        {"leave a seat a real main holds", parkedFar,
         [](auto& l) { return DualList::leaveSeat(l, 8, 1); }},
        {"leave a seat nothing is parked at", parkedFar,
         [](auto& l) { return DualList::leaveSeat(l, 8, 4); }},
        {"leave a seat whose faceless entry hosts another", blankBusy,
         [](auto& l) { return DualList::leaveSeat(l, 8, 5); }},
        {"leave a seat of an overfull ring", overfull,
         [](auto& l) { return DualList::leaveSeat(l, 2, 5); }},
        {"arrive on an empty seat of a full ring", sevenFull,
         [](auto& l) { return DualList::arriveMain(l, 6, pill("N"), 6); }},
        {"arrive where the pushed main finds no host", packed,
         [](auto& l) { return DualList::arriveMain(l, 8, pill("N"), 3); }},
        {"arrive on a shelf where a rider shows", couple,
         [](auto& l) { return DualList::arriveAlt(l, 8, pill("N"), 1); }},
        {"arrive on a shelf with no free host", packed,
         [](auto& l) { return DualList::arriveAlt(l, 8, pill("N"), 3); }},
    };
    for (const Case& c : cases) {
        std::vector<TestPill> list = c.list;
        std::vector<TestPill> before = list;
        EXPECT_FALSE(c.op(list)) << c.name;
        EXPECT_EQ(list, before) << c.name;
    }
}

}  // namespace
}  // namespace kestramond::testing
