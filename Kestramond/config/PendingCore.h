/*
 * Seats list items on a ring and then moves their alternates to match. The seating is computed
 * first and stays fixed while alternates move: one pass fills items that have none, a second swaps
 * pairs that hold each other's.
 */
#pragma once

// TEMPORARY: a private stand-in for the arrange engine's tidy step that the menu editing walk
// needs, until the arrange engine lands on main. Nothing outside config/ includes this file.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

namespace kestramond {

// ---- arrange --------------------------------------------------------------------------------

struct DualList {
    // Gives each item its own seat, with earlier items choosing first. With 4 slots and wishes 2,
    // 2 and 9, the seats are 2, 3 and 0: the second steps on from 2, the third is clamped to 3 and
    // wraps round.
    template <class Item>
    static std::vector<int> slotTable(const std::vector<Item>& list, int slotCount) {
        std::vector<int> table(list.size());
        // With more items than slots, seats are just list positions; the search below would never
        // end once every seat was taken.
        if (slotCount < static_cast<int>(list.size())) {
            for (std::size_t i = 0; i < list.size(); ++i) table[i] = static_cast<int>(i);
            return table;
        }
        std::vector<bool> taken(static_cast<std::size_t>(slotCount), false);
        for (std::size_t i = 0; i < list.size(); ++i) {
            std::int64_t wish = list[i].slot ? *list[i].slot : static_cast<std::int64_t>(i);
            int seat = static_cast<int>(std::clamp<std::int64_t>(wish, 0, slotCount - 1));
            while (taken[static_cast<std::size_t>(seat)]) seat = (seat + 1) % slotCount;
            taken[static_cast<std::size_t>(seat)] = true;
            table[i] = seat;
        }
        return table;
    }

    template <class Item>
    static void rehomeParkedAlts(std::vector<Item>& list, int slotCount) {
        auto table = slotTable(list, slotCount);
        auto seatedAt = [&](int seat) -> std::optional<std::size_t> {
            for (std::size_t j = 0; j < table.size(); ++j)
                if (table[j] == seat) return j;
            return std::nullopt;
        };
        // An alternate moves only to an item that has none; if its seat is empty or that item
        // already holds one, it stays put.
        for (std::size_t i = 0; i < list.size(); ++i) {
            auto alt = list[i].altItem();
            if (!alt || !alt->slot || *alt->slot == table[i]) continue;
            auto j = seatedAt(*alt->slot);
            if (!j || *j == i || list[*j].altItem()) continue;
            list[*j].setAltItem(alt);
            list[i].setAltItem(std::nullopt);
        }
        // Alternates at seats 0 and 1 that name 1 and 0 block each other above, so they are
        // exchanged here.
        for (std::size_t j = 0; j < list.size(); ++j) {
            auto a = list[j].altItem();
            if (!a || !a->slot || *a->slot == table[j]) continue;
            auto k = seatedAt(*a->slot);
            if (!k || *k == j) continue;
            auto s = list[*k].altItem();
            if (!s || !s->slot || *s->slot != table[j]) continue;
            list[j].setAltItem(s);
            list[*k].setAltItem(a);
        }
    }
};

}  // namespace kestramond
