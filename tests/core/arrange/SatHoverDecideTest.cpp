// The judge of an arrange drag: every row of the decision table, the folders-only filter, the
// drop markers, the carry rule and the small measures the controller's hover code uses.

#include "KestramondCore/arrange/SatHover.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <ostream>
#include <set>
#include <string>

namespace kestramond::testing {
namespace {

using Held = SatHover::Held;
using Seat = SatHover::Seat;
using Op = SatHover::Op;
using Take = SatHover::Take;
using Markers = SatHover::Markers;
using Decision = SatHover::Decision;
using Candidates = SatHover::Candidates;

// NaN compares false with every number, so a distance of NaN must lose even where no rival is
// near. The cases below feed it in for the new slice, the shelf and the petal in turn.
constexpr double kHoverNaN = std::numeric_limits<double>::quiet_NaN();
// Nine lies past both the five rows and the eight slots that the tables use, and ordToRow in
// hoverDecide answers nullopt for it. No other ordinal is turned away there.
constexpr int kHoverNoRow = 9;  // an ordinal that names no row

}  // namespace
}  // namespace kestramond::testing

namespace kestramond {
// Failures read as "seat kind/row, op kind from→to, refusal, markers kind/seat".
inline void PrintTo(const SatHover::Decision& d, std::ostream* os) {
    *os << "seat ";
    // Enum kinds are cast to int, so a failure shows their numeric values. The seat prints kind,
    // row and atStart, or "none". After the op's row pair come atStart, takeAlt and take with no
    // gap between them, so "110" reads as atStart true, takeAlt true and take 0. GoogleTest finds
    // this printer by argument-dependent lookup, which is why it sits in namespace kestramond and
    // not with the tests.
    if (d.seat)
        *os << static_cast<int>(d.seat->kind) << "/" << d.seat->row << "/" << d.seat->atStart;
    else
        *os << "none";
    *os << ", op " << static_cast<int>(d.op.kind) << " " << d.op.from << "→" << d.op.to << " "
        << d.op.atStart << d.op.takeAlt << static_cast<int>(d.op.take) << ", refusal "
        << (d.refusal ? *d.refusal : "none") << ", markers " << static_cast<int>(d.markers.kind)
        << "/" << d.markers.seat << "/" << d.markers.shelf;
}
}  // namespace kestramond

namespace kestramond::testing {
namespace {

// Sets just the petal fields, leaving shelf and new slice at the defaults of Candidates, so a case
// built on this alone tests the petal without rivals.
Candidates petalAt(int ord, double dist) {
    Candidates c;
    c.petalOrd = ord;
    c.petalDist = dist;
    return c;
}

// A shelf candidate brings the petal of the same ordinal with it. The default petal distance of
// 100 is far past the threshold of 20 that hoverDecide passes, so the shelf competes alone unless
// a case gives a nearer petal. atShelfRadius must be true for the shelf to be considered; one case
// clears it to show that.
Candidates shelfAt(int ord, double dist, double petalDist = 100) {
    Candidates c;
    c.shelfOrd = ord;
    c.shelfDist = dist;
    c.atShelfRadius = true;
    c.petalOrd = ord;
    c.petalDist = petalDist;
    return c;
}

// Takes the other candidates by value and adds the new slice on top, so newSliceAt(true, 12,
// petalAt(3, 12)) puts both in one hand position at equal distance.
Candidates newSliceAt(bool atStart, double dist, Candidates c = {}) {
    c.newSliceOpen = true;
    c.newSliceAtStart = atStart;
    c.newSliceDist = dist;
    return c;
}

// Markers are assigned after construction because they are not among the three constructor
// arguments used here. A case that leaves them out demands Markers::none(), so a stray marker
// fails the comparison.
Decision hoverExpect(std::optional<Seat> seat, Op op, Markers markers = Markers::none(),
                std::optional<std::string_view> refusal = std::nullopt) {
    Decision d(seat, op, refusal);
    d.markers = markers;
    return d;
}

// A refusal carries no op and no markers. The seat is normally empty too; the full folder is the
// case that passes one, since there the hand still rests on a known seat.
Decision hoverRefused(std::string_view text, std::optional<Seat> seat = std::nullopt) {
    return hoverExpect(seat, Op::none(), Markers::none(), text);
}

// One row of the decision table. The defaults describe a plain ring, so a case names just what
// differs from it. The cases use designated initializers, which C++ requires in declaration order:
// moving a field here breaks each case that names it on the wrong side of another.
struct HoverCase {
    const char* name;
    Held held;
    Candidates candidates;
    // A case without an expected value is not unchecked: it demands that decide return nothing at
    // all, with no seat, op, refusal or markers.
    Decision expected = Decision::nothing();
    // Five rows of eight slots leave seats 5 to 7 free. A new slice at the end therefore arrives
    // as row 5, and petal 6 serves as the empty seat.
    int rowCount = 5;
    // The fan counts as full when rowCount reaches this number: with 8 rows of 8 a newcomer over
    // the new slice is refused, with 5 of 8 it arrives.
    int slotCount = 8;
    // Separate from the linked flag inside Held. The couple cases set this while holding an
    // alternative whose own flag is false, and over the new slice either one is enough to move the
    // whole row.
    bool coupleHeld = false;
    // Also reaches beyond the new slice: a single main over its own shelf is refused when this is
    // true, but becomes mainToAlt(1, 1) when it is false.
    bool allowsNewSlice = false;
    // Turns a swap with another occupied row into a rotate, for a main and for a couple alike. A
    // couple over an empty seat rotates without it.
    bool inserts = false;
    // Decides what a held main takes along and whether it has a partner: over a plain pill it
    // makes a folder with mainOnly instead of whole, and over its own shelf it swaps sides.
    bool ownRowHasAlt = false;
    // Linked rows other than the held one. An alternative dropped on such a row swaps rows, while
    // a main over its shelf is refused.
    std::set<int> linkedRows = {};
    // Matches the default rowCount but does not follow it: a case that changes one must set the
    // other itself if the row questions matter to it.
    std::set<int> occupiedRows = {0, 1, 2, 3, 4};
    std::set<int> folderRows = {};
    // A full folder is listed both here and in folderRows, since fullness refines being a folder.
    std::set<int> fullRows = {};
    // Zero leaves folders out of play, as the petals in these cases sit at 5 or more. A petal at
    // 10 with a core of 20 goes into a folder; at 15 with a core of 12 it falls through to the
    // swap.
    double folderCore = 0;
    // With nothing in reach, the decision falls back to the held pill's own seat and marker. It
    // does not rescue an ordinal without a row: that petal is in reach, so the fallback has
    // already been passed and the answer is nothing.
    bool homeKept = false;
    // Applied to the finished decision. A rotate or a sides swap loses its seat and markers along
    // with its op, whereas an arrival, a refusal and a pill resting on its own seat come through
    // unchanged.
    bool foldersOnly = false;
};

// Runs one case through decide with a fixed threshold of 20. The arguments are positional and
// several neighbours are bools, so swapping two of them still compiles; check the order here
// whenever the signature changes.
Decision hoverDecide(const HoverCase& h) {
    // Ordinals equal rows in these tables, which lets one number stand for both the candidate and
    // the expected row.
    const auto ordToRow = [](int ord) -> std::optional<int> {
        if (ord == kHoverNoRow) return std::nullopt;
        return ord;
    };
    // The four row predicates read the sets of the case by reference; h outlives the call, so
    // nothing is copied.
    const auto linked = [&h](int row) { return h.linkedRows.contains(row); };
    const auto occupied = [&h](int row) { return h.occupiedRows.contains(row); };
    const auto folder = [&h](int row) { return h.folderRows.contains(row); };
    const auto full = [&h](int row) { return h.fullRows.contains(row); };
    return SatHover::decide(h.held, h.candidates, 20, h.rowCount, h.slotCount, h.coupleHeld,
                            h.allowsNewSlice, h.inserts, h.ownRowHasAlt, ordToRow, linked,
                            occupied, h.folderCore, folder, full, h.homeKept, h.foldersOnly);
}

TEST(SatHoverDecide, NewSliceShelfPetalAndNothing) {
    const Held main1 = Held::main(1);
    // Cases follow the order in which candidates are weighed. The new slice wins a tie, so 12
    // against 12 gives the slice and 12 against 11 the petal. Past the threshold it drops out: at
    // 21 it loses to a petal at 15. The shelf likewise wins its tie with the petal, 15 against 15.
    const HoverCase cases[] = {
        // 1. The new slice.
        {.name = "a newcomer at the end of 5 rows of 8",
         .held = Held::newcomer(),
         .candidates = newSliceAt(false, 10),
         .expected = hoverExpect(Seat::newSlice(false), Op::arriveMain(5)),
         .allowsNewSlice = true},
        {.name = "a newcomer at the start",
         .held = Held::newcomer(),
         .candidates = newSliceAt(true, 10),
         .expected = hoverExpect(Seat::newSlice(true), Op::arriveMain(0)),
         .allowsNewSlice = true},
        {.name = "the fan is full",
         .held = Held::newcomer(),
         .candidates = newSliceAt(false, 10),
         .expected = hoverRefused("the fan is full"),
         .rowCount = 8,
         .allowsNewSlice = true},
        {.name = "a main ties the petal: the new slice wins",
         .held = main1,
         .candidates = newSliceAt(true, 12, petalAt(3, 12)),
         .expected = hoverExpect(Seat::newSlice(true), Op::splitToNew(true, false)),
         .allowsNewSlice = true},
        {.name = "a held couple moves its whole row",
         .held = main1,
         .candidates = newSliceAt(false, 5),
         .expected = hoverExpect(Seat::newSlice(false), Op::moveRowToNew(false)),
         .coupleHeld = true,
         .allowsNewSlice = true},
        {.name = "a linked alternative moves its row",
         .held = Held::alt(2, true),
         .candidates = newSliceAt(false, 5),
         .expected = hoverExpect(Seat::newSlice(false), Op::moveRowToNew(false)),
         .allowsNewSlice = true},
        {.name = "a loose alternative splits off",
         .held = Held::alt(2, false),
         .candidates = newSliceAt(true, 5),
         .expected = hoverExpect(Seat::newSlice(true), Op::splitToNew(true, true)),
         .allowsNewSlice = true},
        {.name = "a new slice beyond reach loses to the petal",
         .held = main1,
         .candidates = newSliceAt(true, 21, petalAt(3, 15)),
         .expected = hoverExpect(Seat::petal(3), Op::swapMains(1, 3), Markers::one(3, false)),
         .allowsNewSlice = true},
        {.name = "a ring that may not grow ignores the spot",
         .held = main1,
         .candidates = newSliceAt(true, 1, petalAt(3, 15)),
         .expected = hoverExpect(Seat::petal(3), Op::swapMains(1, 3), Markers::one(3, false))},
        {.name = "a spot at no distance never wins",
         .held = main1,
         .candidates = newSliceAt(true, kHoverNaN, petalAt(3, 15)),
         .expected = hoverExpect(Seat::petal(3), Op::swapMains(1, 3), Markers::one(3, false)),
         .allowsNewSlice = true},
        {.name = "a nearer petal beats the spot",
         .held = main1,
         .candidates = newSliceAt(true, 12, petalAt(3, 11)),
         .expected = hoverExpect(Seat::petal(3), Op::swapMains(1, 3), Markers::one(3, false)),
         .allowsNewSlice = true},
        // 2. Shelf or petal.
        {.name = "the shelf wins a tie with the petal",
         .held = Held::newcomer(),
         .candidates = shelfAt(3, 15, 15),
         .expected = hoverExpect(Seat::shelf(3), Op::arriveAlt(3), Markers::one(3, true))},
        {.name = "the shelf's own reach replaces the threshold",
         .held = Held::newcomer(),
         .candidates =
             [] {
                 Candidates c = shelfAt(3, 30, 35);
                 // Shelf and petal at 30 and 35 are both past the threshold of 20, so the shelf
                 // can win only through its own reach: 30 is within 40.
                 c.shelfReach = 40;
                 return c;
             }(),
         .expected = hoverExpect(Seat::shelf(3), Op::arriveAlt(3), Markers::one(3, true))},
        {.name = "beyond the shelf's reach, and the petal beyond the threshold",
         .held = Held::newcomer(),
         .candidates =
             [] {
                 Candidates c = shelfAt(3, 30, 35);
                 // The same distances with a reach of 25 leave the shelf out at 30 and the petal
                 // out at 35. Home is not kept, so nothing remains.
                 c.shelfReach = 25;
                 return c;
             }()},
        {.name = "not out at the shelf radius: the petal",
         .held = Held::newcomer(),
         .candidates =
             [] {
                 Candidates c = shelfAt(3, 10, 12);
                 // The shelf is nearer, 10 against 12, and within the threshold, so clearing this
                 // flag is the sole reason the petal wins.
                 c.atShelfRadius = false;
                 return c;
             }(),
         .expected = hoverExpect(Seat::petal(3), Op::arriveMain(3), Markers::one(3, false))},
        {.name = "a nearer petal beats the shelf",
         .held = Held::newcomer(),
         .candidates = shelfAt(3, 12, 11),
         .expected = hoverExpect(Seat::petal(3), Op::arriveMain(3), Markers::one(3, false))},
        {.name = "a shelf at no distance never wins",
         .held = Held::newcomer(),
         .candidates = shelfAt(3, kHoverNaN, 11),
         .expected = hoverExpect(Seat::petal(3), Op::arriveMain(3), Markers::one(3, false))},
        // 3. Nothing under the hand; 4. no row.
        {.name = "nothing near, home kept: an alternative keeps its shelf",
         .held = Held::alt(2, false),
         .candidates = petalAt(3, 50),
         .expected = hoverExpect(Seat::shelf(2), Op::none(), Markers::one(2, true)),
         .homeKept = true},
        {.name = "nothing near, home kept: a main keeps its seat",
         .held = main1,
         .candidates = {},
         .expected = hoverExpect(Seat::petal(1), Op::none(), Markers::one(1, false)),
         .homeKept = true},
        {.name = "nothing near, home kept: a newcomer has no seat",
         .held = Held::newcomer(),
         .candidates = {},
         .expected = hoverExpect(std::nullopt, Op::none()),
         .homeKept = true},
        {.name = "nothing near", .held = main1, .candidates = petalAt(3, 20.5)},
        {.name = "a petal at no distance", .held = main1, .candidates = petalAt(3, kHoverNaN)},
        {.name = "an ordinal that names no row",
         .held = main1,
         .candidates = petalAt(kHoverNoRow, 5),
         .homeKept = true},
    };
    // EXPECT rather than ASSERT lets the loop go on after a failure, and the streamed name tells
    // which row of the table failed.
    for (const HoverCase& h : cases) EXPECT_EQ(hoverDecide(h), h.expected) << h.name;
}

TEST(SatHoverDecide, FoldersCouplesAndSingles) {
    const Held main1 = Held::main(1);
    // Unlinked on purpose: a couple in this test comes from coupleHeld, so the same pill serves
    // both the couple and the single cases.
    const Held alt1 = Held::alt(1, false);
    // The folder cases come first because a petal inside the core is settled before any swap is
    // considered. Then the couple cases expect Markers::slice, marking the whole row, where the
    // single cases expect Markers::one with the shelf flag. An alternative over a linked row's
    // petal is the odd one: its seat is the petal but its marker is on the shelf.
    const HoverCase cases[] = {
        // 5. Into a folder.
        {.name = "a full folder refuses, keeping its seat",
         .held = main1,
         .candidates = petalAt(3, 10),
         .expected = hoverRefused("the folder is full", Seat::petal(3)),
         .folderRows = {3},
         .fullRows = {3},
         .folderCore = 20},
        {.name = "over a plain pill: a new folder, the main alone when its row has one",
         .held = main1,
         .candidates = petalAt(3, 10),
         .expected = hoverExpect(Seat::petal(3), Op::makeFolder(1, 3, Take::mainOnly),
                            Markers::one(3, false)),
         .ownRowHasAlt = true,
         .folderCore = 20},
        {.name = "over a folder with room",
         .held = main1,
         .candidates = petalAt(3, 10),
         .expected = hoverExpect(Seat::petal(3), Op::intoFolder(1, 3, Take::whole),
                            Markers::one(3, false)),
         .folderRows = {3},
         .folderCore = 20},
        {.name = "a loose alternative goes in alone",
         .held = alt1,
         .candidates = petalAt(3, 10),
         .expected = hoverExpect(Seat::petal(3), Op::makeFolder(1, 3, Take::altOnly),
                            Markers::one(3, false)),
         .folderCore = 20},
        {.name = "outside the core: no folder",
         .held = main1,
         .candidates = petalAt(3, 15),
         .expected = hoverExpect(Seat::petal(3), Op::swapMains(1, 3), Markers::one(3, false)),
         .folderCore = 12},
        {.name = "over its own row: no folder",
         .held = main1,
         .candidates = petalAt(1, 5),
         .expected = hoverExpect(Seat::petal(1), Op::none(), Markers::one(1, false)),
         .folderCore = 20},
        {.name = "over an empty seat: no folder",
         .held = main1,
         .candidates = petalAt(6, 5),
         .expected = hoverExpect(Seat::petal(6), Op::swapMains(1, 6), Markers::one(6, false)),
         .folderCore = 20},
        {.name = "a newcomer never makes a folder",
         .held = Held::newcomer(),
         .candidates = petalAt(3, 5),
         .expected = hoverExpect(Seat::petal(3), Op::arriveMain(3), Markers::one(3, false)),
         .folderCore = 20},
        // 6. A linked couple.
        {.name = "couple: a newcomer",
         .held = Held::newcomer(),
         .candidates = petalAt(3, 5),
         .expected = hoverExpect(Seat::petal(3), Op::none(), Markers::slice(3)),
         .coupleHeld = true},
        {.name = "couple: the main over its own shelf swaps sides",
         .held = main1,
         .candidates = shelfAt(1, 5),
         .expected = hoverExpect(Seat::shelf(1), Op::swapSides(1), Markers::slice(1)),
         .coupleHeld = true},
        {.name = "couple: the main over its own seat",
         .held = main1,
         .candidates = petalAt(1, 5),
         .expected = hoverExpect(Seat::petal(1), Op::none(), Markers::slice(1)),
         .coupleHeld = true},
        {.name = "couple: the alternative over its own shelf",
         .held = alt1,
         .candidates = shelfAt(1, 5),
         .expected = hoverExpect(Seat::shelf(1), Op::none(), Markers::slice(1)),
         .coupleHeld = true},
        {.name = "couple: the alternative over its own seat swaps sides",
         .held = alt1,
         .candidates = petalAt(1, 5),
         .expected = hoverExpect(Seat::petal(1), Op::swapSides(1), Markers::slice(1)),
         .coupleHeld = true},
        {.name = "couple over another row's shelf swaps rows",
         .held = main1,
         .candidates = shelfAt(3, 5),
         .expected = hoverExpect(Seat::shelf(3), Op::swapRows(1, 3), Markers::slice(3)),
         .coupleHeld = true},
        {.name = "couple over another row's shelf, inserting",
         .held = main1,
         .candidates = shelfAt(3, 5),
         .expected = hoverExpect(Seat::shelf(3), Op::rotate(1, 3), Markers::slice(3)),
         .coupleHeld = true,
         .inserts = true},
        {.name = "couple over an occupied seat swaps rows",
         .held = alt1,
         .candidates = petalAt(3, 5),
         .expected = hoverExpect(Seat::petal(3), Op::swapRows(1, 3), Markers::slice(3)),
         .coupleHeld = true},
        {.name = "couple over an occupied seat, inserting",
         .held = alt1,
         .candidates = petalAt(3, 5),
         .expected = hoverExpect(Seat::petal(3), Op::rotate(1, 3), Markers::slice(3)),
         .coupleHeld = true,
         .inserts = true},
        {.name = "couple over an empty seat rotates",
         .held = main1,
         .candidates = petalAt(6, 5),
         .expected = hoverExpect(Seat::petal(6), Op::rotate(1, 6), Markers::slice(6)),
         .coupleHeld = true},
        // 7. A single pill.
        {.name = "alternative over its own shelf",
         .held = alt1,
         .candidates = shelfAt(1, 5),
         .expected = hoverExpect(Seat::shelf(1), Op::none(), Markers::one(1, true))},
        {.name = "alternative over its own seat swaps sides",
         .held = alt1,
         .candidates = petalAt(1, 5),
         .expected = hoverExpect(Seat::petal(1), Op::swapSides(1), Markers::one(1, false))},
        {.name = "alternative over a couple's seat swaps rows, marked on the shelf",
         .held = alt1,
         .candidates = petalAt(3, 5),
         .expected = hoverExpect(Seat::petal(3), Op::swapRows(1, 3), Markers::one(3, true)),
         .linkedRows = {3}},
        {.name = "alternative over a couple's shelf swaps rows",
         .held = alt1,
         .candidates = shelfAt(3, 5),
         .expected = hoverExpect(Seat::shelf(3), Op::swapRows(1, 3), Markers::one(3, true)),
         .linkedRows = {3}},
        {.name = "alternative along the shelf",
         .held = alt1,
         .candidates = shelfAt(3, 5),
         .expected = hoverExpect(Seat::shelf(3), Op::moveAlt(1, 3), Markers::one(3, true))},
        {.name = "alternative down to a seat",
         .held = alt1,
         .candidates = petalAt(3, 5),
         .expected = hoverExpect(Seat::petal(3), Op::altToMain(1, 3), Markers::one(3, false))},
        {.name = "newcomer to a shelf",
         .held = Held::newcomer(),
         .candidates = shelfAt(3, 5),
         .expected = hoverExpect(Seat::shelf(3), Op::arriveAlt(3), Markers::one(3, true))},
        {.name = "main over its own seat",
         .held = main1,
         .candidates = petalAt(1, 5),
         .expected = hoverExpect(Seat::petal(1), Op::none(), Markers::one(1, false))},
        {.name = "main over its own shelf with an alternative swaps sides",
         .held = main1,
         .candidates = shelfAt(1, 5),
         .expected = hoverExpect(Seat::shelf(1), Op::swapSides(1), Markers::one(1, true)),
         .ownRowHasAlt = true},
        {.name = "a single has no one to swap with",
         .held = main1,
         .candidates = shelfAt(1, 5),
         .expected = hoverRefused("a single has no one to swap with"),
         .allowsNewSlice = true},
        {.name = "main to its own shelf where rows cannot grow",
         .held = main1,
         .candidates = shelfAt(1, 5),
         .expected = hoverExpect(Seat::shelf(1), Op::mainToAlt(1, 1), Markers::one(1, true))},
        {.name = "main over a couple's shelf",
         .held = main1,
         .candidates = shelfAt(3, 5),
         .expected = hoverRefused("that row is a LINKED couple"),
         .linkedRows = {3}},
        {.name = "main to another shelf",
         .held = main1,
         .candidates = shelfAt(3, 5),
         .expected = hoverExpect(Seat::shelf(3), Op::mainToAlt(1, 3), Markers::one(3, true))},
        {.name = "main over another seat swaps",
         .held = main1,
         .candidates = petalAt(3, 5),
         .expected = hoverExpect(Seat::petal(3), Op::swapMains(1, 3), Markers::one(3, false))},
        {.name = "main over another seat, inserting",
         .held = main1,
         .candidates = petalAt(3, 5),
         .expected = hoverExpect(Seat::petal(3), Op::rotate(1, 3), Markers::one(3, false)),
         .inserts = true},
        // 8. Folders only.
        {.name = "folders only: a rotate is nothing",
         .held = main1,
         .candidates = petalAt(3, 5),
         .inserts = true,
         .foldersOnly = true},
        {.name = "folders only: a sides swap is nothing",
         .held = main1,
         .candidates = shelfAt(1, 5),
         .ownRowHasAlt = true,
         .foldersOnly = true},
        {.name = "folders only: an arrival stays",
         .held = Held::newcomer(),
         .candidates = shelfAt(3, 5),
         .expected = hoverExpect(Seat::shelf(3), Op::arriveAlt(3), Markers::one(3, true)),
         .foldersOnly = true},
        {.name = "folders only: a refusal stays with its seat",
         .held = main1,
         .candidates = petalAt(3, 10),
         .expected = hoverRefused("the folder is full", Seat::petal(3)),
         .folderRows = {3},
         .fullRows = {3},
         .folderCore = 20,
         .foldersOnly = true},
        {.name = "folders only: a kept home stays",
         .held = main1,
         .candidates = petalAt(1, 5),
         .expected = hoverExpect(Seat::petal(1), Op::none(), Markers::one(1, false)),
         .foldersOnly = true},
    };
    for (const HoverCase& h : cases) EXPECT_EQ(hoverDecide(h), h.expected) << h.name;
}

TEST(SatHoverDecide, AsksTheRowQuestionsOnlyWhereTheyMatter) {
    // Shared by the predicates and the row lookup, so it totals every question decide asks through
    // either.
    int asked = 0;
    // Answers true to each question, so an early call would show in the count even if it left the
    // decision unchanged.
    const auto count = [&asked](int) {
        ++asked;
        return true;
    };
    const auto row = [&asked](int ord) -> std::optional<int> {
        ++asked;
        return ord;
    };
    // Three rows of eight leave room, so the newcomer arrives as row 3. The folder core is 20
    // here, yet the new slice is settled without looking up any row.
    const Decision slice =
        SatHover::decide(Held::newcomer(), newSliceAt(false, 1), 20, 3, 8, false, true, false,
                         false, row, count, count, 20, count, count, false, false);
    EXPECT_EQ(slice.op, Op::arriveMain(3));
    EXPECT_EQ(asked, 0);
    // With inserts on and a folder core of 0, a single main over another petal needs no answer
    // about links, occupancy or folders. The counter is not reset, but it stood at 0, so the
    // expected 1 belongs entirely to this call.
    SatHover::decide(Held::main(1), petalAt(3, 5), 20, 5, 8, false, false, true, false, row,
                     count, count, 0, count, count, false, false);
    EXPECT_EQ(asked, 1);  // the row of the ordinal, nothing more
}

TEST(SatHoverMeasures, CarryAndDistances) {
    // Row 4 is the empty one, used below to show that a main cannot be carried from a row that
    // holds nothing.
    const auto occupied = [](int row) { return row != 4; };
    using Carry = SatHover::Carry;
    // The pill's own linked flag is enough for the whole row to travel; the next check gets the
    // same result from the first bool with an unlinked pill.
    EXPECT_EQ(SatHover::carry(Held::alt(2, true), false, false, occupied), (Carry{2, Take::whole}));
    EXPECT_EQ(SatHover::carry(Held::alt(2, false), true, false, occupied),
              (Carry{2, Take::whole}));
    EXPECT_EQ(SatHover::carry(Held::alt(2, false), false, true, occupied),
              (Carry{2, Take::altOnly}));
    // A newcomer has no row to carry from, and neither does a main whose row is empty. Both give
    // nullopt rather than a row number.
    EXPECT_EQ(SatHover::carry(Held::newcomer(), false, false, occupied), std::nullopt);
    EXPECT_EQ(SatHover::carry(Held::main(4), false, false, occupied), std::nullopt);
    EXPECT_EQ(SatHover::carry(Held::main(1), false, true, occupied), (Carry{1, Take::mainOnly}));
    // Both flags are set and the first wins: the whole row travels, where the second flag alone
    // gave mainOnly.
    EXPECT_EQ(SatHover::carry(Held::main(1), true, true, occupied), (Carry{1, Take::whole}));
    EXPECT_EQ(SatHover::carry(Held::main(1), false, false, occupied), (Carry{1, Take::whole}));

    EXPECT_FALSE(SatHover::inserts(false, false));
    EXPECT_TRUE(SatHover::inserts(true, false));
    EXPECT_TRUE(SatHover::inserts(false, true));
    // The reach passes through unchanged or becomes 0, the same value that keeps folders out of
    // play in the decision tables.
    EXPECT_EQ(SatHover::folderCoreReach(20, true), 20);
    EXPECT_EQ(SatHover::folderCoreReach(20, false), 0);

    // Infinity stands for "out of reach": it is greater than any finite distance, so such a seat
    // loses every comparison. NaN input is mapped to it as well.
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(SatHover::partnerSeatDistance(24, 40), 24);  // exactly 0.6 of a pill
    EXPECT_EQ(SatHover::partnerSeatDistance(24.01, 40), inf);
    EXPECT_EQ(SatHover::partnerSeatDistance(kHoverNaN, 40), inf);
    // The margin is a quarter of the pill size, 0.25 * 40 = 10, added to the distance of 10 when
    // the flag is true; otherwise the distance stays as it is.
    EXPECT_EQ(SatHover::swapBackDistance(10, true, 40), 20);
    EXPECT_EQ(SatHover::swapBackDistance(10, false, 40), 10);
    // The tables spell this refusal out as a literal, so a change of wording has to be made there
    // too.
    EXPECT_EQ(SatHover::folderFullRefusal, "the folder is full");
    EXPECT_EQ(SatHover::swapBackMargin, 0.25);
    EXPECT_EQ(SatHover::sidesSwapReach, 0.6);
    // The case for a newcomer with home kept expects exactly this pair, so it demands the same
    // result as a case that names no expectation.
    EXPECT_EQ(Decision::nothing(), Decision(std::nullopt, Op::none()));
    EXPECT_EQ(Decision::nothing().markers, Markers::none());
}

}  // namespace
}  // namespace kestramond::testing
