// Carrying hover edits out: the dispatch of every op, the two new-slice edits, lifting pills out
// for a carry and holding pins back in a previewed picture.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "KestramondCore/arrange/SatHover.h"
#include "tests/core/arrange/SeatListPills.h"

namespace kestramond::testing {
namespace {

using Op = SatHover::Op;
using Take = SatHover::Take;

// The shared start: five mains on seats 0 to 4, r1 riding with A1, and p3 hosted by A3 but shown
// at shelf seat 6. That gives each operation one alternative that follows its main and one that
// has a seat of its own.
std::vector<TestPill> applyRing() {
    std::vector<TestPill> list = ringOf({"A0", "A1", "A2", "A3", "A4"});
    list[1] = list[1].withAlt(riding("r1"));
    list[3] = list[3].withAlt(parkedAt("p3", 6, true));
    return list;
}

// The expected strings list the eight seats in order, with a dot for an empty one. In the rotation
// A0 goes from 0 to 2 while A1 and A2 step down; r1 follows A1 to shelf seat 0, but the parked p3
// stays at 6.
TEST(SatHoverApply, EveryOpReachesItsOperationWithItsRows) {
    struct Case {
        const char* name;
        Op op;
        std::string mains;
        std::string shelf;
    };
    const Case cases[] = {
        {"rotate", Op::rotate(0, 2), "A1 A2 A0 A3 A4 . . .", "r1 . . . . . p3 ."},
        {"swap mains", Op::swapMains(0, 2), "A2 A1 A0 A3 A4 . . .", ". r1 . . . . p3 ."},
        {"swap rows", Op::swapRows(1, 6), "A0 . A2 A3 A4 . A1 .", ". p3 . . . . r1 ."},
        {"main to shelf", Op::mainToAlt(4, 5), "A0 A1 A2 A3 . . . .", ". r1 . . . A4 p3 ."},
        {"alternative down", Op::altToMain(6, 5), "A0 A1 A2 A3 A4 p3 . .", ". r1 . . . . . ."},
        {"along the shelf", Op::moveAlt(6, 7), "A0 A1 A2 A3 A4 . . .", ". r1 . . . . . p3"},
        {"sides", Op::swapSides(1), "A0 r1 A2 A3 A4 . . .", ". A1 . . . . p3 ."},
        {"arrive as a main", Op::arriveMain(7), "A0 A1 A2 A3 A4 . . N", ". r1 . . . . p3 ."},
        {"arrive on the shelf", Op::arriveAlt(2), "A0 A1 A2 A3 A4 . . .", ". r1 N . . . p3 ."},
    };
    for (const Case& c : cases) {
        std::vector<TestPill> list = applyRing();
        // The arriving pill N is handed to every operation, but it shows up only in the two
        // arrival cases. The others must ignore it.
        ASSERT_TRUE(SatHover::apply(c.op, list, 8, std::optional<TestPill>(pill("N")),
                                    std::nullopt, std::nullopt))
            << c.name;
        EXPECT_EQ(mainsOf(list, 8), c.mains) << c.name;
        EXPECT_EQ(shelfOf(list, 8), c.shelf) << c.name;
    }
}

TEST(SatHoverApply, RotateWrapsOnlyOnEightSeatsAndMissingInputsRefuse) {
    // Half a lap with the hand from 6 goes down on eight seats; seven seats do not wrap.
    std::vector<TestPill> eight = ringOf({"A0", "A1", "A2", "A3", "A4", "A5", "A6", "A7"});
    // From 0 to 4 is four steps either way on eight seats, so the hand's seat, 6, breaks the tie.
    // A0 travels by way of 7, 6 and 5, and the pills from 4 to 7 each move up one, with A7
    // wrapping to 0.
    ASSERT_TRUE(SatHover::apply(Op::rotate(0, 4), eight, 8, std::nullopt, std::nullopt, 6));
    EXPECT_EQ(mainsOf(eight, 8), "A7 A1 A2 A3 A0 A4 A5 A6");
    std::vector<TestPill> seven = ringOf({"A0", "A1", "A2", "A3", "A4", "A5", "A6"});
    // The same move without wrapping has a single path: A1 to A4 step down one and A5 and A6 stay,
    // wherever the hand came from.
    ASSERT_TRUE(SatHover::apply(Op::rotate(0, 4), seven, 7, std::nullopt, std::nullopt, 6));
    EXPECT_EQ(mainsOf(seven, 7), "A1 A2 A3 A4 A0 A5 A6");

    // With no arriving pill and no held pill given, the arrivals and the two new-row edits lack
    // what they need. The folder operations and none are refused by this call as well.
    const Op refusing[] = {Op::arriveMain(3), Op::arriveAlt(3), Op::splitToNew(false, false),
                           Op::moveRowToNew(true), Op::makeFolder(0, 1, Take::whole),
                           Op::intoFolder(0, 1, Take::mainOnly), Op::none()};
    for (const Op& op : refusing) {
        std::vector<TestPill> list = applyRing();
        EXPECT_FALSE(SatHover::apply(op, list, 8, std::nullopt, std::nullopt, std::nullopt))
            << static_cast<int>(op.kind);
        // The return value is not enough: a refused operation must also leave the list exactly as
        // it was.
        EXPECT_EQ(list, applyRing()) << static_cast<int>(op.kind);
    }
}

TEST(SatHoverApply, SplitToNewGivesTheHeldPillARowOfItsOwn) {
    // At the end of a folder with mains on 0 … 3: the next seat, 4.
    std::vector<TestPill> folder = ringOf({"A0", "A1", "A2", "A3"});
    // The arguments after the seat count are the arriving pill, the held pill's id and the hand's
    // seat. A1's old seat 1 stays open, because the end is counted from the last main and not from
    // the first gap.
    ASSERT_TRUE(SatHover::apply(Op::splitToNew(false, false), folder, 7, std::nullopt,
                                uid("A1"), std::nullopt));
    EXPECT_EQ(mainsOf(folder, 7), "A0 . A2 A3 A1 . .");
    // A main on seat 6 leaves no end seat.
    std::vector<TestPill> last = ringOf({"A0", "A1"});
    last[1].slot = 6;
    // Seats 1 to 5 are free, but the end means the seat after the last main, and on seven seats
    // nothing follows 6.
    EXPECT_FALSE(SatHover::splitToNew(last, 7, uid("A0"), false, false));
    EXPECT_EQ(slotsOf(last), (Slots{0, 6}));

    // A main whose row has a linked alternative: the alternative takes its seat.
    std::vector<TestPill> couple = ringOf({"A0", "A1"});
    // Splitting a linked main must not drop its partner. A0 goes to the end at seat 2 and r0
    // becomes a main at 0, so two entries turn into three and A0 no longer carries an alternative.
    couple[0] = couple[0].withAlt(riding("r0"));
    ASSERT_TRUE(SatHover::splitToNew(couple, 8, uid("A0"), false, false));
    EXPECT_EQ(couple.size(), 3u);
    EXPECT_EQ(mainsOf(couple, 8), "r0 A1 A0 . . . . .");
    EXPECT_FALSE(hostOf(couple, "A0")->altItem());

    // At the start every row moves up a seat, parked pills too; the pill takes seat 0.
    std::vector<TestPill> start = seated({0, 2, 5});
    start[0] = start[0].withAlt(parkedAt("p", 5, true));
    start[1] = start[1].withAlt(riding("r"));
    ASSERT_TRUE(SatHover::splitToNew(start, 8, uid("p"), true, true));
    EXPECT_EQ(mainsOf(start, 8), "p m0 . m1 . . m2 .");
    EXPECT_EQ(shelfOf(start, 8), ". . . r . . . .");
    EXPECT_EQ(hostOf(start, "p")->label, "p");
    EXPECT_FALSE(hostOf(start, "p")->unlinked);
    // Here a main is split off and the parked pill stays behind. It moves from 5 to 6 together
    // with m2, the main it was parked over, while the seat m1 left is not closed.
    std::vector<TestPill> parkedStays = seated({0, 2, 5});
    parkedStays[0] = parkedStays[0].withAlt(parkedAt("p", 5, true));
    ASSERT_TRUE(SatHover::splitToNew(parkedStays, 8, uid("m1"), false, true));
    EXPECT_EQ(mainsOf(parkedStays, 8), "m1 m0 . . . . m2 .");
    EXPECT_EQ(altNamed(parkedStays, "p")->slot, 6);

    // No room, or no such pill: refused, unchanged.
    std::vector<TestPill> full = ringOf({"A0", "A1", "A2"});
    // Three entries fill three seats, so there is nowhere to shift the rows to.
    EXPECT_FALSE(SatHover::splitToNew(full, 3, uid("A0"), false, true));
    EXPECT_FALSE(SatHover::splitToNew(full, 8, uid("nobody"), false, true));
    EXPECT_FALSE(SatHover::splitToNew(full, 8, uid("A0"), true, true));  // A0 is no alternative
    EXPECT_EQ(full, ringOf({"A0", "A1", "A2"}));
}

// Unlike a split, this moves the whole row and closes the gaps: m2 takes 0, and m0 and m1 follow
// on 1 and 2. The slots are read in list order, which does not change.
TEST(SatHoverApply, MoveRowToNewCompactsTheRowsAroundTheMovedOne) {
    std::vector<TestPill> list = seated({0, 2, 5});
    list[0] = list[0].withAlt(parkedAt("over5", 5, true));
    list[1] = list[1].withAlt(parkedAt("over3", 3, true));
    ASSERT_TRUE(SatHover::moveRowToNew(list, 8, uid("m2"), true));
    EXPECT_EQ(slotsOf(list), (Slots{1, 2, 0}));
    // This pill was parked over m2's old seat 5, so it follows that main to 0 although m0 is its
    // host.
    EXPECT_EQ(altNamed(list, "over5")->slot, 0);
    EXPECT_EQ(altNamed(list, "over3")->slot, 3);  // no main sat at 3: it stays

    // Found by its alternative too; to the end.
    std::vector<TestPill> byAlt = seated({0, 2, 5});
    byAlt[0] = byAlt[0].withAlt(riding("r"));
    // Naming the alternative moves the row that hosts it: m0 goes to the last seat, 2, and the
    // others close up to 0 and 1. The riding pill needs no new slot because it goes where its host
    // goes.
    ASSERT_TRUE(SatHover::moveRowToNew(byAlt, 8, uid("r"), false));
    EXPECT_EQ(slotsOf(byAlt), (Slots{2, 0, 1}));
    EXPECT_EQ(altNamed(byAlt, "r")->slot, std::nullopt);

    // Already first or last, overfull, or unknown: refused, unchanged.
    const std::vector<TestPill> before = seated({0, 2, 5});
    std::vector<TestPill> same = before;
    EXPECT_FALSE(SatHover::moveRowToNew(same, 8, uid("m0"), true));
    EXPECT_FALSE(SatHover::moveRowToNew(same, 8, uid("m2"), false));
    // Three rows on two seats are refused before any seat is written.
    EXPECT_FALSE(SatHover::moveRowToNew(same, 2, uid("m2"), true));
    EXPECT_FALSE(SatHover::moveRowToNew(same, 8, uid("nobody"), true));
    EXPECT_EQ(same, before);
}

// The calls take a seat and say which part to lift. They run one after another on the same list,
// so the later ones depend on what the earlier ones left behind.
TEST(SatHoverLift, TakesARowAMainOrAnAlternativeOut) {
    std::vector<TestPill> list = ringOf({"A0", "A1", "A2", "A3", "A4"});
    list[4] = list[4].withAlt(riding("r4"));
    list[2] = list[2].withAlt(parkedAt("p2", 6, true));

    // A main alone needs an alternative to leave behind.
    EXPECT_EQ(SatHover::lift(list, 0, Take::mainOnly), std::nullopt);
    EXPECT_EQ(SatHover::lift(list, 0, Take::altOnly), std::nullopt);
    EXPECT_EQ(SatHover::lift(list, 5, Take::whole), std::nullopt);
    EXPECT_EQ(SatHover::lift(list, -1, Take::whole), std::nullopt);
    EXPECT_EQ(list.size(), 5u);

    // The riding alternative stays, parked on a blank host at the main's seat.
    const std::optional<TestPill> main = SatHover::lift(list, 4, Take::mainOnly);
    // The lifted main comes back without its alternative. The entry itself stays in the list as a
    // blank host, so the other entries keep their indices.
    ASSERT_TRUE(main);
    EXPECT_EQ(*main, pill("A4"));
    EXPECT_TRUE(list[4].isFaceless());
    EXPECT_EQ(list[4].slot, 4);
    EXPECT_EQ(list[4].altItem(), riding("r4").withSlot(4));
    // A parked one keeps its own seat.
    ASSERT_TRUE(SatHover::lift(list, 2, Take::mainOnly));
    EXPECT_EQ(list[2].altItem()->slot, 6);

    // Seat 2 is already a placeholder host from the step before. Taking its alternative leaves a
    // plain blank, and the lifted pill loses its slot, since the old shelf seat means nothing
    // while it is carried.
    const std::optional<TestPill> alt = SatHover::lift(list, 2, Take::altOnly);
    EXPECT_EQ(alt, parkedAt("p2", 6, true).withSlot(std::nullopt));
    EXPECT_TRUE(DualList::isBlank(list[2]));

    std::vector<TestPill> rows = ringOf({"A0", "A1"});
    rows[1] = rows[1].withAlt(riding("r1"));
    // Lifting the whole row erases the entry, and the riding alternative leaves with its main.
    const std::optional<TestPill> whole = SatHover::lift(rows, 1, Take::whole);
    EXPECT_EQ(whole, pill("A1").withAlt(riding("r1")));
    EXPECT_EQ(rows, ringOf({"A0"}));
}

// The order of the two steps decides the result for A: it is taken out as the held pill and then
// put back at 7 by its pin. The other way round the pin would be lost. A pin without a value, as
// for B, removes the pill from the picture.
TEST(SatHoverHoldBack, PinsApplyAfterTheHeldPillIsTakenOut) {
    const std::unordered_map<platform::Uuid, int> picture{
        {uid("A"), 1}, {uid("B"), 2}, {uid("C"), 3}};
    const auto held = SatHover::holdBack<int>(picture, uid("A"), {{uid("A"), 7}, {uid("B"), {}}});
    EXPECT_EQ(held, (std::unordered_map<platform::Uuid, int>{{uid("A"), 7}, {uid("C"), 3}}));
    // A pin may name a pill the picture does not have, and D is then added at 4.
    const auto plain = SatHover::holdBack<int>(picture, uid("C"), {{uid("D"), 4}});
    EXPECT_EQ(plain, (std::unordered_map<platform::Uuid, int>{
                         {uid("A"), 1}, {uid("B"), 2}, {uid("D"), 4}}));
    EXPECT_EQ(SatHover::holdBack<int>(picture, std::nullopt, {}), picture);
}

}  // namespace
}  // namespace kestramond::testing
