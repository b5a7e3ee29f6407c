/*
 * Fills free seats with blanks, clears away blanks that are no longer wanted, and brings parked
 * alternatives to better hosts or shelf seats. The passes that need seats compute the table once
 * at their start and keep using it while alternatives change hands, which works because
 * alternatives do not enter the table. Settling a folder chains three steps: seats first, then
 * hosts, then shelf seats.
 */
#pragma once

// DualList's tidying passes over blank hosts and parked alternatives.
// Included by DualList.h; not a header of its own.

#include "KestramondCore/arrange/DualList.h"

namespace kestramond {

template <DualListItem Item>
std::vector<platform::Uuid> DualList::fillBlanks(std::vector<Item>& list, int slotCount) {
    std::vector<platform::Uuid> made;
    // More than eight entries are seated by index, which leaves no free seat to fill.
    if (!blanksAreRows(slotCount) || list.size() > 8) return made;
    const std::vector<int> table = slotTable(list, slotCount);
    for (int seat = 0; seat < slotCount; ++seat) {
        if (std::find(table.begin(), table.end(), seat) != table.end()) continue;
        Item blank = blankAt<Item>(seat);
        made.push_back(blank.id);
        // Appended at the end, so existing entries win their seats again in the next table. With
        // seats 0 to 5 held, the blanks go to 6 and 7.
        list.push_back(std::move(blank));
    }
    return made;
}

template <DualListItem Item>
void DualList::settleBlankHosts(std::vector<Item>& list, int slotCount,
                                const std::unordered_set<platform::Uuid>& keep) {
    const std::vector<int> table = slotTable(list, slotCount);
    // Pin: what rode with a faceless host stays where it shows.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!list[i].isFaceless()) continue;
        std::optional<Item> alt = list[i].altItem();
        if (!alt || alt->slot) continue;
        // Without a slot the pill would jump to the seat of whichever main takes it below.
        alt->slot = table[i];
        alt->unlinked = true;
        list[i].setAltItem(std::move(alt));
    }
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (!isPlaceholderHost(list[i])) continue;
        std::optional<Item> alt = list[i].altItem();
        // On seven seats a placeholder stays when its alternative is parked over its own seat. The
        // pointer access holds because isPlaceholderHost has just found an alternative.
        if (compactSeats(slotCount) && alt->slot == table[i]) continue;
        const auto taker = std::find_if(list.begin(), list.end(), [](const Item& entry) {
            return !entry.isFaceless() && !entry.altItem();
        });
        // With no real main free, the placeholder keeps its pill, so it does not count as blank in
        // the erase below.
        if (taker == list.end()) continue;
        taker->setAltItem(std::move(alt));
        list[i].setAltItem(std::nullopt);
    }
    // Runs last so that the hosts emptied above go too.
    std::erase_if(list,
                  [&](const Item& entry) { return isBlank(entry) && !keep.contains(entry.id); });
}

// Only the carrying entry changes, not the slot, so every pill keeps its place on the shelf. An
// entry relieved early in the first loop can take another pill later in it.
template <DualListItem Item>
void DualList::rehomeParkedAlts(std::vector<Item>& list, int slotCount) {
    const std::vector<int> table = slotTable(list, slotCount);
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::optional<Item> alt = list[i].altItem();
        if (!alt || !alt->slot || *alt->slot == table[i]) continue;
        const std::optional<std::size_t> j = firstSeatedAt(table, *alt->slot);
        if (!j || *j == i || list[*j].altItem()) continue;
        list[*j].setAltItem(std::move(alt));
        list[i].setAltItem(std::nullopt);
    }
    // Two alternatives parked over each other's host trade hosts.
    for (std::size_t j = 0; j < list.size(); ++j) {
        std::optional<Item> mine = list[j].altItem();
        if (!mine || !mine->slot || *mine->slot == table[j]) continue;
        const std::optional<std::size_t> k = firstSeatedAt(table, *mine->slot);
        if (!k || *k == j) continue;
        std::optional<Item> theirs = list[*k].altItem();
        if (!theirs || theirs->slot != table[j]) continue;
        // With hosts at 1 and 4 and their pills parked at 4 and 1, each host ends up with the pill
        // over its own seat.
        list[j].setAltItem(std::move(theirs));
        list[*k].setAltItem(std::move(mine));
    }
}

template <DualListItem Item>
void DualList::compactParkedAlts(std::vector<Item>& list, int slotCount) {
    const std::vector<int> table = slotTable(list, slotCount);
    const std::unordered_set<int> occupied(table.begin(), table.end());
    std::unordered_set<int> shown;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (const std::optional<Item> alt = list[i].altItem())
            shown.insert(alt->slot ? *alt->slot : table[i]);
    std::vector<int> byDistance(occupied.begin(), occupied.end());
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::optional<Item> alt = list[i].altItem();
        if (!alt || !alt->slot || occupied.contains(*alt->slot)) continue;
        const int p = *alt->slot;
        const int h = table[i];
        // Distances below count from the host's seat, not from p, and do not wrap. For a host at
        // 2, with entries at 1, 2 and 5 and shelf seat 2 already showing a pill, seat 1 is tried
        // before 5.
        shown.erase(p);
        // The host's own seat first, then the nearest occupied seat, ties to the lower one.
        std::sort(byDistance.begin(), byDistance.end(), [h](int a, int b) {
            const std::int64_t da = std::abs(std::int64_t{a} - h);
            const std::int64_t db = std::abs(std::int64_t{b} - h);
            return da != db ? da < db : a < b;
        });
        std::optional<int> to;
        if (!shown.contains(h)) to = h;
        for (std::size_t k = 0; k < byDistance.size() && !to; ++k)
            if (!shown.contains(byDistance[k])) to = byDistance[k];
        // Each occupied seat already shows something, so the pill stays at p and its mark goes
        // back.
        if (!to) {
            shown.insert(p);
            continue;
        }
        shown.insert(*to);
        alt->slot = *to;
        list[i].setAltItem(std::move(alt));
    }
}

template <DualListItem Item>
void DualList::settleFolder(std::vector<Item>& list, int slotCount) {
    // The order matters: normalising fixes the seats that rehoming matches against, and compacting
    // then tries the seat of the host that rehoming chose.
    normalize(list, slotCount, true);
    rehomeParkedAlts(list, slotCount);
    compactParkedAlts(list, slotCount);
}

template <DualListItem Item>
std::optional<std::vector<Item>> DualList::folderChildren(bool isFolder,
                                                          std::optional<std::vector<Item>> stored) {
    // An entry that is no folder keeps none, so it stays distinct from an empty folder.
    if (isFolder && !stored) return std::vector<Item>{};
    return stored;
}

}  // namespace kestramond
