#pragma once

// The seat-list engine of arrange mode. A ring (the root ring or an open folder) is one ordered
// list of entries and a slot count n: an entry is a main pill with at most one alternative on
// the shelf outside it. An alternative rides (shows at its host's seat) when its `slot` is none
// and is parked at shelf seat s when its `slot` is s; an `unlinked` one is a loose pill the list
// only keeps on the shelf. A blank is a faceless entry without an alternative, a placeholder host
// a faceless entry that carries one. Seats and rows are numbered 0 … n − 1.
//
// Every function is pure: it takes the list (by value, or in-out when it changes it) and n, and
// recomputes what it needs. The seat table is never stored; only mains' slots enter it.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "KestramondCore/model/PillProtocols.h"
#include "Platform/foundation/Uuid.h"

namespace kestramond {

struct DualList {
    // ---- Ring-size rules ----
    // A homeless alternative may get a new blank host: n is 7 or 8.
    static bool allowsPlaceholderHosts(int slotCount);
    // The seven-seat ring (a folder).
    static bool compactSeats(int slotCount);
    // The eight-seat ring: free seats can hold blank entries.
    static bool blanksAreRows(int slotCount);
    // Whether shifts run across the boundary between seat n − 1 and seat 0.
    static bool ringWraps(int slotCount);

    // ---- Seats ----
    // One seat per entry, in list order. Each entry wishes for its `slot` (its index without
    // one), clamped to 0 … n − 1, and probes upward past taken seats, wrapping to 0: an earlier
    // entry wins a contested seat. More entries than seats are seated by index.
    template <DualListItem Item>
    static std::vector<int> slotTable(const std::vector<Item>& list, int slotCount) {
        std::vector<int> table;
        slotTable(list, slotCount, table);
        return table;
    }
    // The same, into `table` (its capacity kept, so a caller that keeps it allocates nothing).
    template <DualListItem Item>
    static void slotTable(const std::vector<Item>& list, int slotCount, std::vector<int>& table) {
        table.assign(list.size(), 0);
        if (list.empty()) return;
        if (slotCount < 0 || static_cast<std::size_t>(slotCount) < list.size()) {
            for (std::size_t i = 0; i < list.size(); ++i) table[i] = static_cast<int>(i);
            return;
        }
        // Rings have a handful of seats: their taken marks fit one word.
        constexpr int kWordSeats = 64;
        std::uint64_t takenWord = 0;
        std::vector<bool> takenMany;
        if (slotCount > kWordSeats) takenMany.assign(static_cast<std::size_t>(slotCount), false);
        const auto taken = [&](int seat) {
            return slotCount > kWordSeats ? static_cast<bool>(takenMany[static_cast<std::size_t>(seat)])
                                          : ((takenWord >> seat) & 1u) != 0;
        };
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::optional<int>& slot = list[i].slot;
            int seat = std::clamp(slot ? *slot : static_cast<int>(i), 0, slotCount - 1);
            while (taken(seat)) seat = (seat + 1) % slotCount;
            if (slotCount > kWordSeats)
                takenMany[static_cast<std::size_t>(seat)] = true;
            else
                takenWord |= std::uint64_t{1} << seat;
            table[i] = seat;
        }
    }

    // The first entry seated at `row` whose main is not faceless.
    template <DualListItem Item>
    static std::optional<int> mainIndex(const std::vector<Item>& list, int slotCount, int row) {
        const std::vector<int> table = slotTable(list, slotCount);
        for (std::size_t i = 0; i < list.size(); ++i)
            if (table[i] == row && !list[i].isFaceless()) return static_cast<int>(i);
        return std::nullopt;
    }

    // The host of the alternative shown at shelf seat `row`: the entry seated there when its
    // alternative rides, else the first entry whose alternative is parked there.
    template <DualListItem Item>
    static std::optional<int> shownAltHost(const std::vector<Item>& list, int slotCount, int row) {
        const std::vector<int> table = slotTable(list, slotCount);
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (table[i] != row) continue;
            const std::optional<Item> alt = list[i].altItem();
            if (alt && !alt->slot) return static_cast<int>(i);
            break;
        }
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::optional<Item> alt = list[i].altItem();
            if (alt && alt->slot == row) return static_cast<int>(i);
        }
        return std::nullopt;
    }

    template <DualListItem Item>
    static bool isBlank(const Item& item) {
        return item.isFaceless() && !item.altItem();
    }
    template <DualListItem Item>
    static bool isPlaceholderHost(const Item& item) {
        return item.isFaceless() && item.altItem().has_value();
    }

    // ---- Tidying ----
    // Writes every entry's seat into its main's slot, canonicalises links and, with `sort`,
    // orders the entries by seat. Afterwards the seats no longer depend on the list's order.
    template <DualListItem Item>
    static void normalize(std::vector<Item>& list, int slotCount, bool sort) {
        const std::vector<int> table = slotTable(list, slotCount);
        for (std::size_t i = 0; i < list.size(); ++i) list[i].slot = table[i];
        canonicalizeLinks(list, slotCount);
        if (!sort) return;
        std::stable_sort(list.begin(), list.end(), [](const Item& a, const Item& b) {
            return a.slot.value_or(0) < b.slot.value_or(0);
        });
    }

    // A real main's own (linked) alternative parked on the main's own seat rides instead.
    template <DualListItem Item>
    static void canonicalizeLinks(std::vector<Item>& list, int slotCount) {
        const std::vector<int> table = slotTable(list, slotCount);
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i].isFaceless()) continue;
            std::optional<Item> alt = list[i].altItem();
            if (!alt || alt->unlinked || alt->slot != table[i]) continue;
            alt->slot = std::nullopt;
            list[i].setAltItem(std::move(alt));
        }
    }

    // A copy of `list` whose entries take the seats of `of`'s entries at the same index.
    template <DualListItem Item>
    static std::vector<Item> keepingSeats(const std::vector<Item>& list,
                                          const std::vector<Item>& of, int slotCount) {
        const std::vector<int> table = slotTable(of, slotCount);
        std::vector<Item> out = list;
        for (std::size_t i = 0; i < std::min(table.size(), out.size()); ++i) out[i].slot = table[i];
        return out;
    }

    // Removes the entry whose main has `id` (its alternative goes with it); the others keep the
    // seats they showed. False, untouched, when no entry has it.
    template <DualListItem Item>
    static bool remove(std::vector<Item>& list, const platform::Uuid& id, int slotCount) {
        const auto at =
            std::find_if(list.begin(), list.end(), [&](const Item& item) { return item.id == id; });
        if (at == list.end()) return false;
        const auto index = at - list.begin();
        normalize(list, slotCount, false);
        list.erase(list.begin() + index);
        return true;
    }

    // None when the list is valid, else the first problem (a diagnostic, not a refusal).
    template <DualListItem Item>
    static std::optional<std::string> verify(const std::vector<Item>& list, int slotCount) {
        if (list.size() > static_cast<std::size_t>(std::max(slotCount, 0)))
            return "overfull: " + std::to_string(list.size()) + "/" + std::to_string(slotCount);
        const std::vector<int> table = slotTable(list, slotCount);
        std::unordered_set<int> seats;
        for (int seat : table)
            if (!seats.insert(seat).second) return std::string("main slot collision");
        std::unordered_set<int> riding;
        std::vector<int> parked;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::optional<Item> alt = list[i].altItem();
            if (!alt) continue;
            if (alt->altItem()) return std::string("nested alternative");
            if (!alt->slot) {
                riding.insert(table[i]);
                continue;
            }
            const int s = *alt->slot;
            if (s < 0 || s >= slotCount) return "alt slot out of range: " + std::to_string(s);
            if (std::find(parked.begin(), parked.end(), s) != parked.end())
                return "two positioned alts at row " + std::to_string(s);
            parked.push_back(s);
        }
        for (int s : parked)
            if (riding.contains(s))
                return "positioned alt hidden under a linked one at row " + std::to_string(s);
        return std::nullopt;
    }

    // ---- Helpers of the moves ----
    // The first entry without an alternative.
    template <DualListItem Item>
    static std::optional<int> freeHost(const std::vector<Item>& list) {
        for (std::size_t i = 0; i < list.size(); ++i)
            if (!list[i].altItem()) return static_cast<int>(i);
        return std::nullopt;
    }

    // Gives a homeless alternative a host: the first entry without one, else (on a ring of 7 or
    // 8 with a free seat) a new blank at `seat`. False, list unchanged, when neither exists.
    template <DualListItem Item>
    static bool host(Item item, std::vector<Item>& list, int slotCount, std::optional<int> seat) {
        if (const std::optional<int> free = freeHost(list)) {
            list[static_cast<std::size_t>(*free)].setAltItem(std::move(item));
            return true;
        }
        if (!allowsPlaceholderHosts(slotCount) ||
            list.size() >= static_cast<std::size_t>(slotCount))
            return false;
        Item blank = blankAt<Item>(seat);
        blank.setAltItem(std::move(item));
        list.push_back(std::move(blank));
        return true;
    }

    // Moves parked alternatives off shelf seats that already show another: the first parked one
    // in list order keeps a contested seat, riding ones never move. A collider goes to its
    // host's own seat when that is free, else to the nearest free seat, lower side first, never
    // wrapping; with none free it stays (and `verify` reports it).
    template <DualListItem Item>
    static void resolveCollisions(std::vector<Item>& list, int slotCount) {
        const std::vector<int> table = slotTable(list, slotCount);
        std::unordered_set<int> riding;
        std::unordered_set<int> used;
        for (std::size_t i = 0; i < list.size(); ++i) {
            const std::optional<Item> alt = list[i].altItem();
            if (!alt) continue;
            if (!alt->slot) {
                riding.insert(table[i]);
                used.insert(table[i]);
            } else {
                used.insert(*alt->slot);
            }
        }
        const auto freeSeat = [&](std::int64_t seat) {
            return seat >= 0 && seat < slotCount && !used.contains(static_cast<int>(seat)) &&
                   !riding.contains(static_cast<int>(seat));
        };
        std::unordered_set<int> claimed;
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::optional<Item> alt = list[i].altItem();
            if (!alt || !alt->slot) continue;
            const int s = *alt->slot;
            if (!riding.contains(s) && claimed.insert(s).second) continue;
            std::optional<int> moveTo;
            if (table[i] != s && freeSeat(table[i])) {
                moveTo = table[i];
            } else {
                for (std::int64_t d = 1; d < slotCount && !moveTo; ++d) {
                    if (freeSeat(s - d))
                        moveTo = static_cast<int>(s - d);
                    else if (freeSeat(s + d))
                        moveTo = static_cast<int>(s + d);
                }
            }
            if (!moveTo) continue;
            used.insert(*moveTo);
            claimed.insert(*moveTo);
            alt->slot = *moveTo;
            list[i].setAltItem(std::move(alt));
        }
    }

    // ---- Seat moves (DualList+Moves.h) ----
    // Carries the real main at `from` to `to` (clamped; `from` is not) and shifts the mains in
    // between; on eight seats a main and a blank trade seats instead. With `wraps` the shift takes
    // the shorter way round; on exactly half a lap `handCameFrom` picks the side the hand came
    // along. The links are made canonical even when the move is then refused.
    template <DualListItem Item>
    static bool rotate(std::vector<Item>& list, int slotCount, int from, int to, bool wraps,
                       std::optional<int> handCameFrom);
    // After a main was taken out: the shelf pill parked at `row` keeps a faceless host there.
    template <DualListItem Item>
    static bool leaveSeat(std::vector<Item>& list, int slotCount, int row);
    // A pill from outside the list takes seat `at` (clamped); a real main there goes to its
    // own shelf seat as the newcomer's loose alternative.
    template <DualListItem Item>
    static bool arriveMain(std::vector<Item>& list, int slotCount, Item newItem, int at);
    // A pill from outside the list parks, loose, at shelf seat `at` (clamped) when none shows
    // there and some entry can host it.
    template <DualListItem Item>
    static bool arriveAlt(std::vector<Item>& list, int slotCount, Item newItem, int at);

    // ---- Moves between the sides, swaps and links (DualList+Swaps.h) ----
    // Per-row deltas an operation causes, keyed by the seat before it (never reduced mod n).
    struct RowPreview {
        std::vector<int> mainDelta;
        std::vector<int> altDelta;
        std::vector<int> gapDelta;    // seats that no entry held before
        std::vector<int> emptyDelta;  // shelf seats that showed nothing before
        static RowPreview zero(int slotCount);
        bool operator==(const RowPreview&) const = default;
    };

    // The main at seat `from` goes to shelf seat `to` (clamped), trading with whatever shows
    // there.
    template <DualListItem Item>
    static bool mainToAlt(std::vector<Item>& list, int slotCount, int from, int to);
    // The alternative shown at `fromRow` comes down to seat `toRow` (clamped).
    template <DualListItem Item>
    static bool altToMain(std::vector<Item>& list, int slotCount, int fromRow, int toRow);
    // The real main at `row` and the alternative shown there trade sides.
    template <DualListItem Item>
    static bool swapSides(std::vector<Item>& list, int slotCount, int row);
    // A parked alternative moves along the shelf to `to` (clamped), trading with one parked
    // there. No collision pass.
    template <DualListItem Item>
    static bool moveAlt(std::vector<Item>& list, int slotCount, int from, int to);
    // The entries at seats a and b trade seats (or the one at a moves to an empty b).
    template <DualListItem Item>
    static bool swapMains(std::vector<Item>& list, int slotCount, int a, int b);
    // Rows a and b trade everything that shows in them, in place and without normalising.
    template <DualListItem Item>
    static bool swapWholeRows(std::vector<Item>& list, int slotCount, int a, int b);
    // Unlinks the riding alternative at `row` (it stays parked there), or links the one parked
    // there to the real main under it. No collision pass.
    template <DualListItem Item>
    static bool toggleLink(std::vector<Item>& list, int slotCount, int row);
    // What `op` (taking the list in-out, returning whether it changed it) would move, row by
    // row; all zeros when it refuses.
    template <DualListItem Item, class Op>
    static RowPreview preview(const std::vector<Item>& list, int slotCount, Op&& op);

    // ---- Blank hosts and parked alternatives (DualList+Tidy.h) ----
    // A blank on every free seat of an eight-seat ring; the new blanks' ids in seat order.
    template <DualListItem Item>
    static std::vector<platform::Uuid> fillBlanks(std::vector<Item>& list, int slotCount);
    // Placeholder hosts hand their alternative (parked where it shows) to a real main without
    // one, then blanks not in `keep` go.
    template <DualListItem Item>
    static void settleBlankHosts(std::vector<Item>& list, int slotCount,
                                 const std::unordered_set<platform::Uuid>& keep);
    // Parked alternatives move into the free entry seated under them, or trade hosts crosswise.
    template <DualListItem Item>
    static void rehomeParkedAlts(std::vector<Item>& list, int slotCount);
    // Parked alternatives standing over an empty seat move onto the nearest occupied seat that
    // shows nothing, their host's seat first.
    template <DualListItem Item>
    static void compactParkedAlts(std::vector<Item>& list, int slotCount);
    template <DualListItem Item>
    static void settleFolder(std::vector<Item>& list, int slotCount);
    // A folder that stores no children has an empty list; anything else keeps what it stores.
    template <DualListItem Item>
    static std::optional<std::vector<Item>> folderChildren(bool isFolder,
                                                           std::optional<std::vector<Item>> stored);

private:
    // ((value mod n) + n) mod n, for seat arithmetic on unclamped seats.
    static int wrapSeat(std::int64_t value, int slotCount);
    static int clampSeat(int seat, int slotCount);
    static std::optional<std::size_t> firstSeatedAt(const std::vector<int>& table, int seat);
    // A new blank entry asking for `seat` (none: the first free seat of the next table).
    template <DualListItem Item>
    static Item blankAt(std::optional<int> seat) {
        Item blank = Item::blankHost();
        blank.slot = seat;
        blank.unlinked = false;
        return blank;
    }
    // The first faceless entry seated at `seat`.
    template <DualListItem Item>
    static std::optional<std::size_t> facelessAt(const std::vector<Item>& list, int slotCount,
                                                 int seat);
    // A main arriving where no real main sits replaces the faceless entry there, taking its
    // alternative, or joins the list when there is room.
    template <DualListItem Item>
    static bool takeEmptySeat(std::vector<Item>& list, int slotCount, Item item, int seat);
    template <DualListItem Item>
    static bool tradeSeats(std::vector<Item>& list, int slotCount, const std::vector<int>& table,
                           std::size_t blank, std::size_t main);
    template <DualListItem Item>
    static void leaveEmptySlice(std::vector<Item>& list, int at, int slotCount);
    template <DualListItem Item>
    static void floatFaceless(std::vector<Item>& list, int slotCount);
    // Each alternative's id and the shelf seat where it shows, in list order.
    template <DualListItem Item>
    static std::vector<std::pair<platform::Uuid, int>> shownAltRows(const std::vector<Item>& list,
                                                                     int slotCount);
};

}  // namespace kestramond

#include "KestramondCore/arrange/DualList+Moves.h"
#include "KestramondCore/arrange/DualList+Swaps.h"
#include "KestramondCore/arrange/DualList+Tidy.h"
