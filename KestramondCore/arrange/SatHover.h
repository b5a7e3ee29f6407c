#pragma once

// The judge of an arrange drag. From what the hand holds and the distances the controller
// measured to the nearest seat, shelf seat and new-slice spot, `decide` names the seat that would
// receive the pill, the edit a drop there performs, a refusal text and the drop markers. The
// controller asks on every hover frame and again on release, for the root ring and for an open
// folder; `apply` carries an edit out on a list of entries (a copy for previews).

#include <limits>
#include <optional>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "KestramondCore/arrange/DualList.h"
#include "KestramondCore/arrange/RowQuery.h"
#include "KestramondCore/model/PillProtocols.h"
#include "Platform/foundation/Uuid.h"

namespace kestramond {

struct SatHover {
    // What the hand holds.
    struct Held {
        enum class Kind { main, alt, newcomer };
        Kind kind = Kind::newcomer;
        int row = 0;
        bool linked = false;  // an alternative riding with its host: the two are a couple

        static Held main(int row) { return {Kind::main, row, false}; }
        static Held alt(int row, bool linked) { return {Kind::alt, row, linked}; }
        // A pill from outside this ring: the library, another ring, a new pill.
        static Held newcomer() { return {}; }
        bool operator==(const Held&) const = default;
    };

    // A receiving place.
    struct Seat {
        enum class Kind { petal, shelf, newSlice };
        Kind kind = Kind::petal;
        int row = 0;
        bool atStart = false;  // newSlice: at the start of the ring, else at its end

        static Seat petal(int row) { return {Kind::petal, row, false}; }
        static Seat shelf(int row) { return {Kind::shelf, row, false}; }
        static Seat newSlice(bool atStart) { return {Kind::newSlice, 0, atStart}; }
        bool operator==(const Seat&) const = default;
    };

    // Which part of a row a carry lifts.
    enum class Take { whole, mainOnly, altOnly };

    // The edit a drop performs. Payload rows in order: (from, to) for the moves, (a, b) for the
    // swaps, (from, target) for the folder edits; a single row is `from`.
    struct Op {
        enum class Kind {
            rotate,
            swapMains,
            swapRows,
            mainToAlt,
            altToMain,
            moveAlt,
            swapSides,
            arriveMain,
            arriveAlt,
            splitToNew,
            moveRowToNew,
            makeFolder,
            intoFolder,
            none
        };
        Kind kind = Kind::none;
        int from = 0;
        int to = 0;
        bool atStart = false;
        bool takeAlt = false;
        Take take = Take::whole;

        static Op rotate(int from, int to) { return {Kind::rotate, from, to}; }
        static Op swapMains(int a, int b) { return {Kind::swapMains, a, b}; }
        static Op swapRows(int a, int b) { return {Kind::swapRows, a, b}; }
        static Op mainToAlt(int from, int to) { return {Kind::mainToAlt, from, to}; }
        static Op altToMain(int fromRow, int toRow) { return {Kind::altToMain, fromRow, toRow}; }
        static Op moveAlt(int from, int to) { return {Kind::moveAlt, from, to}; }
        static Op swapSides(int row) { return {Kind::swapSides, row}; }
        static Op arriveMain(int row) { return {Kind::arriveMain, row}; }
        static Op arriveAlt(int row) { return {Kind::arriveAlt, row}; }
        static Op splitToNew(bool atStart, bool takeAlt) {
            return {Kind::splitToNew, 0, 0, atStart, takeAlt};
        }
        static Op moveRowToNew(bool atStart) { return {Kind::moveRowToNew, 0, 0, atStart}; }
        static Op makeFolder(int from, int target, Take take) {
            return {Kind::makeFolder, from, target, false, false, take};
        }
        static Op intoFolder(int from, int target, Take take) {
            return {Kind::intoFolder, from, target, false, false, take};
        }
        static Op none() { return {}; }
        bool operator==(const Op&) const = default;
    };

    // The drop markers to draw.
    struct Markers {
        enum class Kind { one, slice, none };
        Kind kind = Kind::none;
        int seat = 0;        // one: the marked row; slice: the whole row
        bool shelf = false;  // one: on the shelf, else on the main seat

        static Markers one(int seat, bool shelf) { return {Kind::one, seat, shelf}; }
        static Markers slice(int row) { return {Kind::slice, row, false}; }
        static Markers none() { return {}; }
        bool operator==(const Markers&) const = default;
    };

    struct Decision {
        std::optional<Seat> seat;  // none: nothing under the hand, or a refusal without a seat
        Op op;
        std::optional<std::string_view> refusal;  // one of the static texts; op is then none
        Markers markers;

        Decision(std::optional<Seat> seat_, Op op_,
                 std::optional<std::string_view> refusal_ = std::nullopt)
            : seat(seat_), op(op_), refusal(refusal_) {}
        static Decision nothing() { return {std::nullopt, Op::none()}; }
        bool operator==(const Decision&) const = default;
    };

    // The distances the controller measured, by seat ordinal.
    struct Candidates {
        std::optional<int> petalOrd = std::nullopt;
        double petalDist = std::numeric_limits<double>::infinity();
        std::optional<int> shelfOrd = std::nullopt;
        double shelfDist = std::numeric_limits<double>::infinity();
        bool atShelfRadius = false;
        std::optional<double> shelfReach = std::nullopt;  // none: the decision's threshold
        bool newSliceOpen = false;
        bool newSliceAtStart = false;
        double newSliceDist = std::numeric_limits<double>::infinity();
        bool operator==(const Candidates&) const = default;
    };

    // What a carry lifts out of the held pill's row.
    struct Carry {
        int from = 0;
        Take take = Take::whole;
        bool operator==(const Carry&) const = default;
    };

    static constexpr std::string_view folderFullRefusal = "the folder is full";
    static constexpr std::string_view fanFullRefusal = "the fan is full";
    static constexpr std::string_view linkedCoupleRefusal = "that row is a LINKED couple";
    static constexpr std::string_view loneSingleRefusal = "a single has no one to swap with";
    // Fraction of a pill added to the distance of a swap back (hysteresis).
    static constexpr double swapBackMargin = 0.25;
    // Fraction of a pill within which a couple's partner seat counts.
    static constexpr double sidesSwapReach = 0.6;

    // `ordToRow`: the row of a measured ordinal, or none. `rowIsLinkedCouple`: the row's main
    // and alternative are a couple. `rowOccupied`: a real pill sits on the row's main seat.
    // `rowIsFolder`, `rowFolderFull`: the row's main is a folder, and it takes no more pills.
    // The questions are asked only on the branches that need them. Copies no list and
    // allocates nothing.
    static Decision decide(const Held& held, const Candidates& candidates, double threshold,
                           int rowCount, int slotCount, bool heldIsLinkedCouple,
                           bool allowsNewSlice, bool inserts, bool ownRowHasAlt,
                           RowQuery<std::optional<int>> ordToRow,
                           RowQuery<bool> rowIsLinkedCouple, RowQuery<bool> rowOccupied,
                           double folderCoreRadius, RowQuery<bool> rowIsFolder,
                           RowQuery<bool> rowFolderFull, bool homeKept, bool foldersOnly);

    // Which part of its row a held pill takes along into a folder or another ring.
    static std::optional<Carry> carry(const Held& held, bool heldIsLinkedCouple, bool ownRowHasAlt,
                                      RowQuery<bool> rowOccupied);
    // Drops insert (shift) rather than swap.
    static bool inserts(bool modeHeld, bool modeToggle);
    // The core radius within which a hover means "into this pill as a folder": folder mode only.
    static double folderCoreReach(double threshold, bool folderMode);
    // A partner seat farther than `sidesSwapReach` pills never wins a nearest-seat comparison.
    static double partnerSeatDistance(double distance, double pillSize);
    static double swapBackDistance(double distance, bool isReverse, double pillSize);

    // ---- Applying an edit (SatHover+Apply.h) ----
    // Carries `op` out on `list`. `newItem` is the arriving pill of the arrivals, `draggedID` the
    // held pill of the new-slice edits, `handCameFrom` the row the hand came from for a rotate.
    // The folder edits are the controller's own: false.
    template <DualListItem Item>
    static bool apply(const Op& op, std::vector<Item>& list, int slotCount,
                      const std::optional<std::type_identity_t<Item>>& newItem,
                      const std::optional<platform::Uuid>& draggedID,
                      std::optional<int> handCameFrom);
    // The held pill leaves its row and becomes a row of its own at the start or the end.
    template <DualListItem Item>
    static bool splitToNew(std::vector<Item>& list, int slotCount, const platform::Uuid& draggedID,
                           bool takeAlt, bool atStart);
    // The held row moves to the start or the end; every row takes a compact seat.
    template <DualListItem Item>
    static bool moveRowToNew(std::vector<Item>& list, int slotCount,
                             const platform::Uuid& draggedID, bool atStart);
    // Takes a row, a main (leaving its alternative on a blank host) or an alternative out of the
    // list at index `at`.
    template <DualListItem Item>
    static std::optional<Item> lift(std::vector<Item>& list, int at, Take take);
    // A previewed picture without the held pill, with the pins applied after: a pin with a value
    // sets that id, one without removes it.
    template <class Value>
    static std::unordered_map<platform::Uuid, Value> holdBack(
        std::unordered_map<platform::Uuid, Value> picture,
        const std::optional<platform::Uuid>& heldID,
        const std::unordered_map<platform::Uuid, std::optional<Value>>& pins);

private:
    static Decision table(const Held& held, const Candidates& candidates, double threshold,
                          int rowCount, int slotCount, bool heldIsLinkedCouple,
                          bool allowsNewSlice, bool inserts, bool ownRowHasAlt,
                          RowQuery<std::optional<int>> ordToRow,
                          RowQuery<bool> rowIsLinkedCouple, RowQuery<bool> rowOccupied,
                          double folderCoreRadius, RowQuery<bool> rowIsFolder,
                          RowQuery<bool> rowFolderFull, bool homeKept);
    static Decision keepFolderOps(const Decision& decision);
    static Markers derivedMarkers(const Decision& decision, const Held& held, bool heldLinked);
};

}  // namespace kestramond

#include "KestramondCore/arrange/SatHover+Apply.h"
