/*
 * Turns one hover sample into a decision without keeping state between calls. `decide` runs the
 * rule table, optionally filters the result down to folder use, then derives the markers from what
 * is left. The table tries its steps in order and the first that returns wins: new slice, shelf or
 * petal, folder core, linked couple, single pill. The small distance helpers at the end shape the
 * numbers that go into such comparisons.
 */
#include "KestramondCore/arrange/SatHover.h"

namespace kestramond {

// Every distance comparison is written `a <= b`, so a distance that is not a number never wins.

SatHover::Decision SatHover::decide(const Held& held, const Candidates& candidates,
                                    double threshold, int rowCount, int slotCount,
                                    bool heldIsLinkedCouple, bool allowsNewSlice, bool inserts,
                                    bool ownRowHasAlt, RowQuery<std::optional<int>> ordToRow,
                                    RowQuery<bool> rowIsLinkedCouple, RowQuery<bool> rowOccupied,
                                    double folderCoreRadius, RowQuery<bool> rowIsFolder,
                                    RowQuery<bool> rowFolderFull, bool homeKept,
                                    bool foldersOnly) {
    Decision decision =
        table(held, candidates, threshold, rowCount, slotCount, heldIsLinkedCouple,
              allowsNewSlice, inserts, ownRowHasAlt, ordToRow, rowIsLinkedCouple, rowOccupied,
              folderCoreRadius, rowIsFolder, rowFolderFull, homeKept);
    // The filter runs before the markers are derived, so an edit it drops leaves no marker behind.
    if (foldersOnly) decision = keepFolderOps(decision);
    decision.markers = derivedMarkers(decision, held, heldIsLinkedCouple);
    return decision;
}

SatHover::Decision SatHover::table(const Held& held, const Candidates& c, double t, int rowCount,
                                   int slotCount, bool heldIsLinkedCouple, bool allowsNewSlice,
                                   bool inserts, bool ownRowHasAlt,
                                   RowQuery<std::optional<int>> ordToRow,
                                   RowQuery<bool> rowIsLinkedCouple, RowQuery<bool> rowOccupied,
                                   double folderCoreRadius, RowQuery<bool> rowIsFolder,
                                   RowQuery<bool> rowFolderFull, bool homeKept) {
    using Kind = Held::Kind;
    const int r = held.row;

    // 1. The new-slice spot; it wins a tie.
    if (allowsNewSlice && c.newSliceOpen && c.newSliceDist <= t &&
        c.newSliceDist <= c.shelfDist && c.newSliceDist <= c.petalDist) {
        // The refusal carries no seat, so no marker is drawn for it.
        if (rowCount >= slotCount) return {std::nullopt, Op::none(), fanFullRefusal};
        const bool a = c.newSliceAtStart;
        Op op = Op::none();
        if (heldIsLinkedCouple)
            op = Op::moveRowToNew(a);
        else if (held.kind == Kind::main)
            op = Op::splitToNew(a, false);
        else if (held.kind == Kind::alt)
            op = held.linked ? Op::moveRowToNew(a) : Op::splitToNew(a, true);
        else
            op = Op::arriveMain(a ? 0 : rowCount);
        // For a newcomer at the end the arrival row is `rowCount`, one past the last: with 5 rows
        // it is row 5.
        return {Seat::newSlice(a), op};
    }

    // 2. The shelf or the petal; the shelf wins a tie, within its own reach.
    const bool shelf = c.shelfOrd && c.shelfDist <= c.shelfReach.value_or(t) && c.atShelfRadius &&
                       c.shelfDist <= c.petalDist;
    // The petal can win although the shelf is nearer. With threshold 40, shelf reach 20, shelf
    // distance 25 and petal distance 30, the shelf is out of its own reach and the petal is taken.
    std::optional<int> ord;
    if (shelf)
        ord = c.shelfOrd;
    else if (c.petalOrd && c.petalDist <= t)
        ord = c.petalOrd;

    // 3. Nothing under the hand.
    if (!ord) {
        // With `homeKept` a held main or alternative falls back to its own seat with no edit; a
        // newcomer has no row here to return to.
        if (!homeKept) return Decision::nothing();
        if (held.kind == Kind::main) return {Seat::petal(r), Op::none()};
        if (held.kind == Kind::alt) return {Seat::shelf(r), Op::none()};
        return {std::nullopt, Op::none()};
    }

    // 4. The target row.
    const std::optional<int> target = ordToRow(*ord);
    if (!target) return Decision::nothing();
    const int T = *target;
    const Seat atT = shelf ? Seat::shelf(T) : Seat::petal(T);

    // 5. Into a folder: over the core of another row's pill.
    if (!shelf && folderCoreRadius > 0 && c.petalDist <= folderCoreRadius && rowOccupied(T)) {
        // A newcomer has no carry, so over a folder core it falls through to the ordinary arrival
        // in step 7. The pill's own row falls through as well, since a pill cannot go into itself.
        const std::optional<Carry> lifted =
            carry(held, heldIsLinkedCouple, ownRowHasAlt, rowOccupied);
        if (lifted && lifted->from != T) {
            if (rowIsFolder(T)) {
                if (rowFolderFull(T))
                    return {Seat::petal(T), Op::none(), folderFullRefusal};
                return {Seat::petal(T), Op::intoFolder(lifted->from, T, lifted->take)};
            }
            return {Seat::petal(T), Op::makeFolder(lifted->from, T, lifted->take)};
        }
    }

    // 6. A linked couple moves as one.
    if (heldIsLinkedCouple) {
        if (held.kind == Kind::newcomer) return {atT, Op::none()};
        if (T == r) {
            // True when the hand is over the opposite side of its own row: a main over the shelf,
            // or an alternative over the petal.
            const bool swaps = (held.kind == Kind::main) == shelf;
            return {atT, swaps ? Op::swapSides(r) : Op::none()};
        }
        if (shelf || rowOccupied(T))
            return {atT, inserts ? Op::rotate(r, T) : Op::swapRows(r, T)};
        // An empty main seat is reached by a rotate whether or not drops insert.
        return {atT, Op::rotate(r, T)};
    }

    // 7. A single pill.
    switch (held.kind) {
        case Kind::alt:
            // Over its own row an alternative has only two outcomes: its shelf changes nothing,
            // its petal trades places with the main.
            if (T == r) return {atT, shelf ? Op::none() : Op::swapSides(r)};
            // A linked couple is not split by a single alternative, so the whole rows trade
            // places, from the shelf as well as the petal.
            if (rowIsLinkedCouple(T)) return {atT, Op::swapRows(r, T)};
            return {atT, shelf ? Op::moveAlt(r, T) : Op::altToMain(r, T)};
        case Kind::newcomer:
            return {atT, shelf ? Op::arriveAlt(T) : Op::arriveMain(T)};
        case Kind::main:
            break;
    }
    if (T == r) {
        if (!shelf) return {atT, Op::none()};
        if (ownRowHasAlt) return {atT, Op::swapSides(r)};
        // A main alone in its row has no partner to trade with. Where new slices are allowed this
        // is refused; elsewhere it is parked on its own shelf.
        if (allowsNewSlice) return {std::nullopt, Op::none(), loneSingleRefusal};
        return {atT, Op::mainToAlt(r, r)};
    }
    if (shelf) {
        if (rowIsLinkedCouple(T)) return {std::nullopt, Op::none(), linkedCoupleRefusal};
        return {atT, Op::mainToAlt(r, T)};
    }
    return {atT, inserts ? Op::rotate(r, T) : Op::swapMains(r, T)};
}

// Keeps arrivals, folder edits and decisions without an edit, including their seat and refusal;
// every other edit becomes an empty decision.
SatHover::Decision SatHover::keepFolderOps(const Decision& decision) {
    switch (decision.op.kind) {
        case Op::Kind::arriveMain:
        case Op::Kind::arriveAlt:
        case Op::Kind::makeFolder:
        case Op::Kind::intoFolder:
        case Op::Kind::none:
            return decision;
        default:
            return Decision::nothing();
    }
}

// Marks where the held pill would end up, which is not always the seat under the hand. In a row
// swap an alternative stays an alternative, so hovering the petal of a linked row marks that row's
// shelf.
SatHover::Markers SatHover::derivedMarkers(const Decision& decision, const Held& held,
                                           bool heldLinked) {
    if (decision.refusal || !decision.seat || decision.seat->kind == Seat::Kind::newSlice)
        return Markers::none();
    const Seat& seat = *decision.seat;
    if (heldLinked) return Markers::slice(seat.row);
    const bool rowSwap = decision.op.kind == Op::Kind::swapRows;
    const bool heldAlt = held.kind == Held::Kind::alt;
    if (seat.kind == Seat::Kind::petal) return Markers::one(seat.row, rowSwap && heldAlt);
    return Markers::one(seat.row, !(rowSwap && !heldAlt));
}

std::optional<SatHover::Carry> SatHover::carry(const Held& held, bool heldIsLinkedCouple,
                                               bool ownRowHasAlt, RowQuery<bool> rowOccupied) {
    switch (held.kind) {
        case Held::Kind::alt:
            // Linked on either account means the row travels whole; otherwise the alternative
            // leaves its main behind.
            return Carry{held.row, held.linked || heldIsLinkedCouple ? Take::whole : Take::altOnly};
        case Held::Kind::newcomer:
            return std::nullopt;
        case Held::Kind::main:
            break;
    }
    // Without a real pill on the main seat there is nothing to lift.
    if (!rowOccupied(held.row)) return std::nullopt;
    return Carry{held.row, ownRowHasAlt && !heldIsLinkedCouple ? Take::mainOnly : Take::whole};
}

bool SatHover::inserts(bool modeHeld, bool modeToggle) {
    return modeHeld || modeToggle;
}

double SatHover::folderCoreReach(double threshold, bool folderMode) {
    // Zero switches the folder step off, because the table requires a radius above zero.
    return folderMode ? threshold : 0;
}

// For a pill size of 50 the limit is 30: a distance of 20 passes unchanged and 31 becomes
// infinity. A distance that is not a number also becomes infinity.
double SatHover::partnerSeatDistance(double distance, double pillSize) {
    return distance <= sidesSwapReach * pillSize ? distance
                                                 : std::numeric_limits<double>::infinity();
}

// For a pill size of 40 a reverse swap measures 10 farther, so 20 counts as 30 and small hand
// movements do not flip the pair back and forth.
double SatHover::swapBackDistance(double distance, bool isReverse, double pillSize) {
    return isReverse ? distance + swapBackMargin * pillSize : distance;
}

}  // namespace kestramond
