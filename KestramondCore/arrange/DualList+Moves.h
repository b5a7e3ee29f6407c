/*
 * Changes which seat each entry of a ring's list holds, while alternatives stay with their host or
 * pass to another. An entry is a real main or a faceless one, which can hold a seat and host an
 * alternative. Seats are read through `slotTable`, whose indexes match the list's, so a table no
 * longer fits once an entry is erased. `rotate` edits the list directly unless it must erase an
 * entry; the arrivals work on a normalised copy and replace the list after `verify` reports
 * nothing.
 */
#pragma once

// DualList's seat moves: rotate, leave a seat, arrive as a main or as an alternative.
// Included by DualList.h; not a header of its own.

#include "KestramondCore/arrange/DualList.h"

namespace kestramond {

template <DualListItem Item>
bool DualList::rotate(std::vector<Item>& list, int slotCount, int from, int to, bool wraps,
                      std::optional<int> handCameFrom) {
    if (slotCount <= 0) return false;
    const int n = slotCount;
    const int t = clampSeat(to, n);
    if (from == t) return false;
    // This comes before the table is read, so the seats below describe the list as it now stands.
    canonicalizeLinks(list, n);
    const std::vector<int> table = slotTable(list, n);

    // Eight seats: a main and a blank trade seats, whichever of the two is the blank.
    if (n == 8) {
        const std::optional<std::size_t> a = firstSeatedAt(table, from);
        const std::optional<std::size_t> b = firstSeatedAt(table, t);
        // Exactly one of the two is faceless, so nothing between them shifts: a main at 2 and a
        // blank at 5 end up at 5 and 2.
        if (a && b && list[*a].isFaceless() != list[*b].isFaceless()) {
            const bool aBlank = list[*a].isFaceless();
            return tradeSeats(list, n, table, aBlank ? *a : *b, aBlank ? *b : *a);
        }
    }

    std::optional<std::size_t> moving;
    for (std::size_t i = 0; i < list.size() && !moving; ++i)
        if (table[i] == from && !list[i].isFaceless()) moving = i;
    if (!moving) return false;

    bool up = from < t;
    // `f` counts the seats going up to the target, `b` those going down. With 8 seats, 6 to 1
    // gives f = 3 and b = 5, so the move goes up through 7 and 0.
    const std::int64_t f = wrapSeat(std::int64_t{t} - from, n);
    if (wraps) {
        const std::int64_t b = n - f;
        if (f != b) {
            up = f < b;
        } else if (handCameFrom) {
            // Half a lap: go the way the hand came along.
            const std::int64_t h = wrapSeat(std::int64_t{*handCameFrom} - from, n);
            // From 0 to 4 of 8, a hand that came from 2 gives h = 2 and goes up; one from 6 gives
            // h = 6 and goes down. At h = 0 or h = f the direction stays as `from < t` set it.
            if (h >= 1 && h < f)
                up = true;
            else if (h > f)
                up = false;
        }
    }

    bool occupied = false;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (table[i] == t && !list[i].isFaceless()) occupied = true;

    const std::optional<std::size_t> facelessAtTarget = facelessAt(list, n, t);

    if (facelessAtTarget) {
        // Rings other than eight: the faceless entry gives way and its alternative stays.
        std::vector<Item> copy = list;
        // Seats are written into the entries before the erase, because `table` stops lining up
        // with the copy after it. The mover is found again by id for the same reason.
        for (std::size_t i = 0; i < copy.size(); ++i) copy[i].slot = i == *moving ? t : table[i];
        const platform::Uuid movingID = copy[*moving].id;
        std::optional<Item> alt = copy[*facelessAtTarget].altItem();
        copy.erase(copy.begin() + static_cast<std::ptrdiff_t>(*facelessAtTarget));
        if (alt) {
            const auto mover = std::find_if(copy.begin(), copy.end(),
                                            [&](const Item& item) { return item.id == movingID; });
            // The mover adopts the orphaned alternative if it has none of its own; otherwise
            // another host is needed, and without one the move is dropped along with the copy.
            if (mover != copy.end() && !mover->altItem())
                mover->setAltItem(std::move(alt));
            else if (!host(std::move(*alt), copy, n, std::nullopt))
                return false;
        }
        leaveEmptySlice(copy, from, n);
        resolveCollisions(copy, n);
        list = std::move(copy);
        return true;
    }

    if (occupied) {
        // With eight seats blanks shift along with the mains; in other rings they are skipped here
        // and `floatFaceless` reseats them afterwards.
        const bool all = n == 8;
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (!all && list[i].isFaceless()) continue;
            const int s = table[i];
            int seat = s;
            if (s == from) {
                seat = t;
            } else if (!wraps) {
                // The entries passed over close up toward the vacated seat: moving 1 to 4 sends 2,
                // 3 and 4 to 1, 2 and 3.
                if (from < t && s > from && s <= t) seat = s - 1;
                if (from > t && s >= t && s < from) seat = s + 1;
            } else if (up) {
                const std::int64_t o = wrapSeat(std::int64_t{s} - from, n);
                if (o >= 1 && o <= f) seat = wrapSeat(std::int64_t{s} - 1, n);
            } else {
                const std::int64_t o = wrapSeat(std::int64_t{from} - s, n);
                const std::int64_t g = wrapSeat(std::int64_t{from} - t, n);
                // Going down from 1 to 7 of 8 gives g = 2: the entry at 0 moves to 1 and the one
                // at 7 wraps to 0.
                if (o >= 1 && o <= g) seat = wrapSeat(std::int64_t{s} + 1, n);
            }
            list[i].slot = seat;
        }
        if (!all) floatFaceless(list, n);
        resolveCollisions(list, n);
        return true;
    }

    // Nothing at the target: the main simply moves there.
    for (std::size_t i = 0; i < list.size(); ++i) {
        if (table[i] == from)
            list[i].slot = t;
        else if (!list[i].isFaceless())
            list[i].slot = table[i];
    }
    leaveEmptySlice(list, from, n);
    floatFaceless(list, n);
    resolveCollisions(list, n);
    return true;
}

template <DualListItem Item>
bool DualList::tradeSeats(std::vector<Item>& list, int slotCount, const std::vector<int>& table,
                          std::size_t blank, std::size_t main) {
    // Every entry gets its table seat as an explicit slot first, so that changing two of them
    // cannot shift the rest.
    for (std::size_t i = 0; i < list.size(); ++i) list[i].slot = table[i];
    list[main].slot = table[blank];
    list[blank].slot = table[main];
    if (std::optional<Item> alt = list[blank].altItem()) {
        // A riding alternative stays where it showed: parked, loose, at the seat the main takes.
        if (!alt->slot) {
            alt->slot = table[blank];
            alt->unlinked = true;
        }
        // `alt` is a copy, so it must be handed back to a host. A main without an alternative
        // takes it over and the blank is cleared, or the pill would exist twice; otherwise the
        // blank keeps hosting it.
        if (!list[main].altItem()) {
            list[main].setAltItem(std::move(alt));
            list[blank].setAltItem(std::nullopt);
        } else {
            list[blank].setAltItem(std::move(alt));
        }
    }
    resolveCollisions(list, slotCount);
    return true;
}

template <DualListItem Item>
void DualList::leaveEmptySlice(std::vector<Item>& list, int at, int slotCount) {
    // Seven seats keep a host where a main left, so a loose shelf pill parked there stays shown.
    if (!compactSeats(slotCount)) return;
    if (firstSeatedAt(slotTable(list, slotCount), at)) return;
    Item blank = blankAt<Item>(at);
    for (Item& entry : list) {
        std::optional<Item> alt = entry.altItem();
        // A riding alternative has no slot and so never matches `at`; it stays with its host.
        if (!alt || !alt->unlinked || alt->slot != at) continue;
        entry.setAltItem(std::nullopt);
        blank.setAltItem(std::move(alt));
        break;
    }
    list.push_back(std::move(blank));
}

template <DualListItem Item>
void DualList::floatFaceless(std::vector<Item>& list, int slotCount) {
    std::unordered_set<int> taken;
    for (const Item& entry : list)
        if (!entry.isFaceless() && entry.slot) taken.insert(*entry.slot);
    std::vector<int> free;
    for (int seat = 0; seat < slotCount; ++seat)
        if (!taken.contains(seat)) free.push_back(seat);
    // A faceless entry keeps its seat if no main took it, else gets the lowest free one. List
    // order matters: with mains at 0, 1 and 3, a blank at 3 moves to 2, and a later blank at 2
    // then goes to 4.
    for (Item& entry : list) {
        if (!entry.isFaceless()) continue;
        if (entry.slot) {
            const auto kept = std::find(free.begin(), free.end(), *entry.slot);
            if (kept != free.end()) {
                free.erase(kept);
                continue;
            }
        }
        if (free.empty()) {
            entry.slot = std::nullopt;
        } else {
            entry.slot = free.front();
            free.erase(free.begin());
        }
    }
}

// Gives the alternative parked at `row` a faceless host seated there, once no main holds that
// seat. Each refusal comes before the first change, so a false result leaves the list as it was.
template <DualListItem Item>
bool DualList::leaveSeat(std::vector<Item>& list, int slotCount, int row) {
    if (mainIndex(list, slotCount, row)) return false;
    std::optional<std::size_t> j;
    for (std::size_t i = 0; i < list.size() && !j; ++i) {
        const std::optional<Item> alt = list[i].altItem();
        if (alt && alt->slot == row) j = i;
    }
    if (!j) return false;
    std::optional<Item> parked = list[*j].altItem();
    const std::vector<int> table = slotTable(list, slotCount);
    for (std::size_t k = 0; k < list.size(); ++k) {
        if (!list[k].isFaceless() || table[k] != row) continue;
        if (k == *j) return true;
        // This blank already hosts another alternative, and an entry carries one at most.
        if (list[k].altItem()) return false;
        list[*j].setAltItem(std::nullopt);
        list[k].setAltItem(std::move(parked));
        return true;
    }
    // The clamp keeps a negative count from turning into a huge unsigned limit.
    if (list.size() >= static_cast<std::size_t>(std::max(slotCount, 0))) return false;
    list[*j].setAltItem(std::nullopt);
    Item blank = blankAt<Item>(row);
    blank.setAltItem(std::move(parked));
    list.push_back(std::move(blank));
    return true;
}

template <DualListItem Item>
std::optional<std::size_t> DualList::facelessAt(const std::vector<Item>& list, int slotCount,
                                                int seat) {
    const std::vector<int> table = slotTable(list, slotCount);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (table[i] == seat && list[i].isFaceless()) return i;
    return std::nullopt;
}

// The newcomer replaces a faceless entry and inherits its alternative, or is appended while the
// list is shorter than the seat count. The caller must have set `item.slot`, as `seat` is used
// just for the lookup.
template <DualListItem Item>
bool DualList::takeEmptySeat(std::vector<Item>& list, int slotCount, Item item, int seat) {
    if (const std::optional<std::size_t> faceless = facelessAt(list, slotCount, seat)) {
        item.setAltItem(list[*faceless].altItem());
        list[*faceless] = std::move(item);
        return true;
    }
    if (list.size() >= static_cast<std::size_t>(std::max(slotCount, 0))) return false;
    list.push_back(std::move(item));
    return true;
}

template <DualListItem Item>
bool DualList::arriveMain(std::vector<Item>& list, int slotCount, Item newItem, int at) {
    std::vector<Item> copy = list;
    normalize(copy, slotCount, false);
    const int s = clampSeat(at, slotCount);
    // What the pill carried elsewhere does not come along.
    newItem.setAltItem(std::nullopt);
    newItem.unlinked = false;
    newItem.slot = s;

    if (const std::optional<int> x = mainIndex(copy, slotCount, s)) {
        // The real main there steps out to its own shelf seat as the newcomer's loose pill.
        Item pushed = copy[static_cast<std::size_t>(*x)];
        const std::optional<Item> alt = pushed.altItem();
        pushed.setAltItem(std::nullopt);
        pushed.unlinked = true;
        pushed.slot = s;
        // If the old main A had B riding, the newcomer takes B and A needs another host. If B was
        // parked elsewhere, or there is no B, the newcomer hosts A, and a parked B is the one to
        // rehost.
        const bool rides = alt && !alt->slot;
        if (rides) {
            newItem.setAltItem(alt);
            copy[static_cast<std::size_t>(*x)] = std::move(newItem);
            if (!host(std::move(pushed), copy, slotCount, std::nullopt)) return false;
        } else {
            newItem.setAltItem(std::move(pushed));
            copy[static_cast<std::size_t>(*x)] = std::move(newItem);
            if (alt && !host(*alt, copy, slotCount, std::nullopt)) return false;
        }
    } else if (!takeEmptySeat(copy, slotCount, std::move(newItem), s)) {
        return false;
    }
    resolveCollisions(copy, slotCount);
    // A value from `verify` means the copy broke a rule; the caller's list is still untouched
    // here.
    if (verify(copy, slotCount)) return false;
    list = std::move(copy);
    return true;
}

template <DualListItem Item>
bool DualList::arriveAlt(std::vector<Item>& list, int slotCount, Item newItem, int at) {
    std::vector<Item> copy = list;
    normalize(copy, slotCount, false);
    const int s = clampSeat(at, slotCount);
    if (shownAltHost(copy, slotCount, s)) return false;
    newItem.setAltItem(std::nullopt);
    newItem.unlinked = true;
    newItem.slot = s;
    std::optional<int> hostAt;
    // The main at that seat is the preferred host. When it is missing or already has an
    // alternative, any free host will do, because the pill's own slot says where it is parked.
    if (const std::optional<int> m = mainIndex(copy, slotCount, s);
        m && !copy[static_cast<std::size_t>(*m)].altItem())
        hostAt = m;
    else
        hostAt = freeHost(copy);
    if (!hostAt) return false;
    copy[static_cast<std::size_t>(*hostAt)].setAltItem(std::move(newItem));
    resolveCollisions(copy, slotCount);
    if (verify(copy, slotCount)) return false;
    list = std::move(copy);
    return true;
}

}  // namespace kestramond
