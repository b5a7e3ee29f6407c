// Where a carried pill can land, its refusal texts, emptied folders, and the rules of add seats
// and of sides swaps made under the hand.

#include "KestramondCore/arrange/CarryFit.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "KestramondCore/arrange/AddSeat.h"
#include "KestramondCore/arrange/SwapUnderHand.h"
#include "tests/core/arrange/SeatListPills.h"

namespace kestramond::testing {
namespace {

using Spot = CarryFit::Spot;

// A seven-seat folder holding five pills on seats 0 … 4.
std::vector<TestPill> fivePetals() {
    return ringOf({"F0", "F1", "F2", "F3", "F4"});
}

TEST(CarryFit, ASinglePillFillsOnlyFreePlaces) {
    // Onto a blank: it replaces it and keeps the blank's shelf pill.
    std::vector<TestPill> list = fivePetals();
    // The blank holds seat 5 but counts as free. It also hosts an alternative, which must not be
    // lost when the blank gives way.
    list.push_back(blank("b", 5).withAlt(parkedAt("kept", 5, true)));
    ASSERT_TRUE(CarryFit::land(list, 7, pill("S"), Spot::main(5)));
    EXPECT_EQ(mainsOf(list, 7), "F0 F1 F2 F3 F4 S .");
    // The kept pill now hangs on S, the pill that replaced its former host.
    EXPECT_EQ(hostOf(list, "kept")->label, "S");
    // A free shelf seat with a host to spare.
    ASSERT_TRUE(CarryFit::land(list, 7, pill("T"), Spot::shelf(2)));
    // A pill dropped on a shelf seat becomes the alternative of some entry that has none, with
    // seat 2 recorded on it. Which entry hosts it is left open here.
    EXPECT_EQ(altNamed(list, "T"), parkedAt("T", 2, true));

    struct Case {
        const char* name;
        std::vector<TestPill> list;
        Spot spot;
    };
    std::vector<TestPill> rider = fivePetals();
    // A riding alternative shows at its host's row, so the one on F1 takes shelf seat 1.
    rider[1] = rider[1].withAlt(riding("r1"));
    std::vector<TestPill> noHost = fivePetals();
    // Each entry can host one alternative. With all five in use, seat 6 is free to look at but has
    // nobody to carry the pill.
    for (TestPill& p : noHost) p = p.withAlt(riding("r" + p.label));
    const Case refusals[] = {
        {"a real main's seat", fivePetals(), Spot::main(3)},
        {"a shelf seat a rider shows at", rider, Spot::shelf(1)},
        {"a free shelf seat no entry can host", noHost, Spot::shelf(6)},
        {"a row before the first", fivePetals(), Spot::main(-1)},
        {"a row past the last", fivePetals(), Spot::main(7)},
    };
    // A refusal must leave the list exactly as it was, so land works on a copy that is then
    // compared with the original. The fits call has to give the same answer without touching the
    // list.
    for (const Case& c : refusals) {
        std::vector<TestPill> l = c.list;
        EXPECT_FALSE(CarryFit::land(l, 7, pill("S"), c.spot)) << c.name;
        EXPECT_FALSE(CarryFit::fits(c.list, 7, pill("S"), c.spot)) << c.name;
        EXPECT_EQ(l, c.list) << c.name;
    }
    EXPECT_EQ(CarryFit::refusalText(pill("S")), "This spot is taken");
}

TEST(CarryFit, ACoupleNeedsAWholeFreeRow) {
    // The alternative starts out parked at seat 4, away from its main. Landing brings the two
    // together, so that old seat must not survive.
    const TestPill couple = pill("C").withAlt(parkedAt("c", 4, true));
    // An empty row of a folder with five pills: appended with its seat, the alternative riding
    // and linked, whichever spot was named.
    for (const Spot spot : {Spot::main(6), Spot::shelf(6)}) {
        std::vector<TestPill> list = fivePetals();
        ASSERT_TRUE(CarryFit::land(list, 7, couple, spot));
        // The whole entry is compared, so this checks the seat, the riding state and the link in
        // one go.
        EXPECT_EQ(list.back(), pill("C").withSlot(6).withAlt(riding("c")));
    }
    // A blank row: the blank is replaced.
    std::vector<TestPill> blanked = fivePetals();
    blanked.push_back(blank("b", 5));
    ASSERT_TRUE(CarryFit::land(blanked, 7, couple, Spot::main(5)));
    // Five petals and one couple make six entries. Seven would mean that the blank had been left
    // behind under the new pill.
    EXPECT_EQ(blanked.size(), 6u);
    EXPECT_EQ(mainsOf(blanked, 7), "F0 F1 F2 F3 F4 C .");

    struct Case {
        const char* name;
        std::vector<TestPill> list;
        int row;
    };
    std::vector<TestPill> shelfTaken = fivePetals();
    // The main seat of row 6 is free here. Only its shelf seat is taken, by a pill hosted on F0,
    // and that is enough to refuse a couple.
    shelfTaken[0] = shelfTaken[0].withAlt(parkedAt("p", 6, true));
    std::vector<TestPill> hostBlocks = fivePetals();
    // Row 6 looks empty because its blank has no face and that blank's alternative shows at row 5.
    // The couple brings its own alternative, so replacing the blank would leave the parked one
    // without a host.
    hostBlocks.push_back(blank("host", 6).withAlt(parkedAt("elsewhere", 5, true)));
    const Case refusals[] = {
        {"the main seat is taken", fivePetals(), 2},
        {"the shelf seat shows a parked pill", shelfTaken, 6},
        {"a faceless host of a pill parked elsewhere", hostBlocks, 6},
    };
    for (const Case& c : refusals) {
        std::vector<TestPill> l = c.list;
        EXPECT_FALSE(CarryFit::land(l, 7, couple, Spot::main(c.row))) << c.name;
        EXPECT_EQ(l, c.list) << c.name;
    }
    EXPECT_TRUE(CarryFit::isCouple(couple));
    EXPECT_EQ(CarryFit::refusalText(couple), "Needs 2 free spots");
}

TEST(CarryFit, FirstFreeFindsAMainSeatOrTheFolderIsFull) {
    std::vector<TestPill> list = fivePetals();
    list[0].slot = 5;  // seats 1 … 5 taken, 0 and 6 free
    // Seats are tried from the lowest up, so 0 is found before 6.
    EXPECT_EQ(CarryFit::firstFree(list, 7, pill("S")), Spot::main(0));
    EXPECT_TRUE(CarryFit::folderTakes(list, pill("S")));

    std::vector<TestPill> full = ringOf({"F0", "F1", "F2", "F3", "F4", "F5", "F6"});
    // Putting a rider on every pill leaves no main seat, no shelf seat and no free host, so the
    // folder is full in each respect.
    for (TestPill& p : full) p = p.withAlt(riding("r" + p.label));
    // Every shelf seat shows a rider too, yet only main spots are ever offered.
    EXPECT_EQ(CarryFit::firstFree(full, 7, pill("S")), std::nullopt);
    EXPECT_FALSE(CarryFit::folderTakes(full, pill("S")));
    EXPECT_EQ(CarryFit::folderFullText, "Folder is full — max 7 pills");
    // A ring with no seats has no free one, even though its list is empty.
    EXPECT_EQ(CarryFit::firstFree(std::vector<TestPill>{}, 0, pill("S")), std::nullopt);
}

TEST(CarryFit, EmptiedFoldersAndTheirRemoval) {
    EXPECT_TRUE(CarryFit::folderEmptied(std::vector<TestPill>{}));
    EXPECT_TRUE(CarryFit::folderEmptied(std::vector<TestPill>{blank("a"), blank("b")}));
    EXPECT_FALSE(CarryFit::folderEmptied(std::vector<TestPill>{blank("a"), pill("real")}));
    // A blank counts as nothing only while it hosts nothing. The alternative on this one is
    // content that removing the folder would lose.
    EXPECT_FALSE(CarryFit::folderEmptied(std::vector<TestPill>{blank("a").withAlt(riding("x"))}));

    // A folder with an alternative leaves it in the ring on a blank host.
    std::vector<TestPill> ring = ringOf({"A0", "Folder", "A2"});
    ring[1] = ring[1].withAlt(riding("alt"));
    // An index past the end gives back nothing and leaves the ring as it was, which the following
    // lines rely on.
    EXPECT_EQ(CarryFit::removeFolder(ring, 3), std::nullopt);
    const std::optional<TestPill> gone = CarryFit::removeFolder(ring, 1);
    // The folder comes back without its alternative, because that stays in the ring and must not
    // exist twice.
    EXPECT_EQ(gone, pill("Folder"));
    // The underscore is the blank left in the folder's place, while a dot is a seat without an
    // entry. Keeping the blank also keeps A2 on its seat.
    EXPECT_EQ(mainsOf(ring, 8), "A0 _ A2 . . . . .");
    EXPECT_EQ(shelfOf(ring, 8), ". alt . . . . . .");
    // Without one the whole entry goes.
    EXPECT_EQ(CarryFit::removeFolder(ring, 0), pill("A0"));
    // Three entries less A0 leaves the blank host and A2.
    EXPECT_EQ(ring.size(), 2u);
}

TEST(AddSeat, FreeSeatsWearingAndClicks) {
    EXPECT_EQ(AddSeat::freeSlots({1, 3}, 5), (std::vector<int>{0, 2, 4}));
    EXPECT_EQ(AddSeat::freeSlots({}, 0), std::vector<int>{});
    // Taken seats outside the range are ignored: 9 neither adds a seat nor disturbs the result for
    // three seats.
    EXPECT_EQ(AddSeat::freeSlots({0, 1, 2, 9}, 3), std::vector<int>{});
    EXPECT_EQ(AddSeat::label, "Add pill");
    EXPECT_EQ(AddSeat::symbol, "plus");

    // The first flag is required, and either of the other two is enough to withhold the add seat.
    EXPECT_TRUE(AddSeat::wears(true, false, false));
    EXPECT_FALSE(AddSeat::wears(false, false, false));
    EXPECT_FALSE(AddSeat::wears(true, true, false));
    EXPECT_FALSE(AddSeat::wears(true, false, true));

    // When the first flag is set the second one makes no difference. Otherwise the second chooses
    // between dismissing and revealing.
    EXPECT_EQ(AddSeat::step(true, true), AddSeat::Step::openEditor);
    EXPECT_EQ(AddSeat::step(true, false), AddSeat::Step::openEditor);
    EXPECT_EQ(AddSeat::step(false, true), AddSeat::Step::dismiss);
    EXPECT_EQ(AddSeat::step(false, false), AddSeat::Step::reveal);
}

TEST(SwapUnderHand, TheHandLeavesAndASwapIsTakenBack) {
    struct Case {
        const char* name;
        std::optional<int> petalOrd;
        double petalDist;
        std::optional<int> shelfOrd;
        double shelfDist;
        bool left;
    };
    // The hand is still there if either the petal or the shelf of seat 2 is within 30, the limit
    // included. A distance counts only when its seat number matches: petal 3 and shelf 4 are just
    // 1 away, yet the hand has left seat 2. An unmeasured seat does not match either, whatever
    // distance comes with it.
    const Case cases[] = {
        {"exactly at reach of the seat's petal", 2, 30, std::nullopt, 0, false},
        {"within reach of the seat's shelf", 5, 1, 2, 12, false},
        {"beyond reach of both", 2, 30.5, 2, 31, true},
        {"near another seat", 3, 1, 4, 1, true},
        {"no seat measured", std::nullopt, 0, std::nullopt, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SwapUnderHand::handLeft(2, c.petalOrd, c.petalDist, c.shelfOrd, c.shelfDist, 30),
                  c.left)
            << c.name;

    // Two things must hold: the second value equals the third, and the first is exactly one step
    // from them. Next to 2 both 1 and 3 qualify, while 2 itself, 0 and -1 do not.
    EXPECT_TRUE(SwapUnderHand::undoes(1, 2, 2));
    EXPECT_TRUE(SwapUnderHand::undoes(3, 2, 2));
    EXPECT_FALSE(SwapUnderHand::undoes(2, 2, 2));
    EXPECT_FALSE(SwapUnderHand::undoes(0, 2, 2));
    EXPECT_FALSE(SwapUnderHand::undoes(-1, 2, 2));
    EXPECT_FALSE(SwapUnderHand::undoes(1, 3, 2));
    // Without a second value there is no swap to take back, so the answer is false even though 1
    // is next to 2.
    EXPECT_FALSE(SwapUnderHand::undoes(1, std::nullopt, 2));
}

}  // namespace
}  // namespace kestramond::testing
