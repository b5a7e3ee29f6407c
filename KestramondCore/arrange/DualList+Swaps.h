/*
 * Exchanges pills between the ring and the shelf, and works out how far each row would travel if
 * an operation were carried out. Except for the whole-row swap, which writes straight into the
 * list, the operations change a normalised copy and assign it back only on success, so a refusal
 * halfway leaves the caller's list as it was. Normalising first writes each seat into its entry's
 * slot, so entries can then be erased without reseating the rest. Displaced alternatives get a new
 * entry to carry them through host, and where collisions are resolved, that comes last. The
 * preview compares seats before and after an operation on a copy.
 */
#pragma once

// DualList's moves between the two sides of a row, its swaps, links and row previews.
// Included by DualList.h; not a header of its own.

#include <limits>
#include <unordered_map>

#include "KestramondCore/arrange/DualList.h"

namespace kestramond {

namespace duallist {

// A main taking over the mode of an alternative shown at shelf seat `row`: a loose one stays
// parked there, a linked one rides with its new host.
template <DualListItem Item>
void takeModeOf(Item& main, const Item& alt, int row) {
    // Whatever alternative main still carried is dropped here, so a caller that needs it has to
    // copy it out first. The drop also keeps main from bringing a nested alternative along.
    main.setAltItem(std::nullopt);
    main.unlinked = alt.unlinked;
    main.slot = alt.unlinked ? std::optional<int>(row) : std::nullopt;
}

// A delta between two seats that may lie anywhere in `int`, kept in range.
inline int seatDelta(int after, int before) {
    // The subtraction runs in 64 bits because it can leave the range of int: 2147483647 minus -1
    // is 2147483648, which comes back as 2147483647.
    const std::int64_t d = std::int64_t{after} - before;
    return static_cast<int>(std::clamp<std::int64_t>(d, std::numeric_limits<int>::min(),
                                                     std::numeric_limits<int>::max()));
}

}  // namespace duallist

// The seat from is matched unclamped against the normalised slots, so a seat that no entry holds
// is refused. If nothing shows at the target, the main is parked there loose, and its seat goes to
// its riding alternative or is given up.
template <DualListItem Item>
bool DualList::mainToAlt(std::vector<Item>& list, int slotCount, int from, int to) {
    std::vector<Item> copy = list;
    normalize(copy, slotCount, false);
    const int t = clampSeat(to, slotCount);
    std::optional<std::size_t> i;
    for (std::size_t k = 0; k < copy.size() && !i; ++k)
        if (copy[k].slot == from) i = k;
    if (!i) return false;

    Item m = copy[*i];
    const std::optional<Item> own = m.altItem();
    m.setAltItem(std::nullopt);
    // At most one of these two is set. A riding alternative belongs to the seat and can take it
    // over; a parked one has its own shelf seat and only needs another host.
    const std::optional<Item> riding = own && !own->slot ? own : std::nullopt;
    const std::optional<Item> parked = own && own->slot ? own : std::nullopt;

    if (const std::optional<int> k = shownAltHost(copy, slotCount, t)) {
        // Y, shown at t, and the main trade places.
        const std::size_t kk = static_cast<std::size_t>(*k);
        Item y = *copy[kk].altItem();
        duallist::takeModeOf(m, y, t);
        copy[kk].setAltItem(std::nullopt);
        y.unlinked = false;
        y.slot = from;
        // The pill shown at t is the main's own, so the two change places inside one entry. With
        // the main at 3 and its loose alternative parked at 5, the alternative becomes the main at
        // 3 and carries the old main, loose, at 5.
        if (kk == *i) {
            y.setAltItem(std::move(m));
            copy[*i] = std::move(y);
        } else {
            y.setAltItem(riding);
            copy[*i] = std::move(y);
            copy[kk].setAltItem(std::move(m));
            // A parked alternative implies that riding was none, so the entry just written at *i
            // carries nothing and host has at least that one to use.
            if (parked && !host(*parked, copy, slotCount, std::nullopt)) return false;
        }
    } else {
        m.unlinked = true;
        m.slot = t;
        if (riding) {
            Item r = *riding;
            r.slot = from;
            r.unlinked = false;
            r.setAltItem(std::nullopt);
            copy[*i] = std::move(r);
        } else {
            copy.erase(copy.begin() + static_cast<std::ptrdiff_t>(*i));
        }
        // Both calls pass the seat the main gave up, so a new blank host, where the ring size
        // allows one, asks for exactly that seat. If the riding alternative took the seat instead,
        // it carries nothing yet, and the main is sure of a host.
        if (parked && !host(*parked, copy, slotCount, from)) return false;
        if (!host(std::move(m), copy, slotCount, from)) return false;
    }
    resolveCollisions(copy, slotCount);
    list = std::move(copy);
    return true;
}

// The alternative is lifted off its host and becomes a main at the target seat. Staying in its row
// above a real main is a plain trade of sides, so that case goes to swapSides with the untouched
// list.
template <DualListItem Item>
bool DualList::altToMain(std::vector<Item>& list, int slotCount, int fromRow, int toRow) {
    std::vector<Item> copy = list;
    normalize(copy, slotCount, false);
    const int t = clampSeat(toRow, slotCount);
    const std::optional<int> h = shownAltHost(copy, slotCount, fromRow);
    if (!h) return false;
    if (fromRow == t && mainIndex(copy, slotCount, fromRow))
        return swapSides(list, slotCount, fromRow);

    const std::size_t hh = static_cast<std::size_t>(*h);
    Item a = *copy[hh].altItem();
    // Read before the link is cleared, because it decides how a main pushed off the target seat
    // ends up.
    const bool wasUnlinked = a.unlinked;
    copy[hh].setAltItem(std::nullopt);
    a.setAltItem(std::nullopt);
    a.unlinked = false;
    a.slot = t;

    if (const std::optional<int> x = mainIndex(copy, slotCount, t)) {
        const std::size_t xx = static_cast<std::size_t>(*x);
        Item pushed = copy[xx];
        const std::optional<Item> own = pushed.altItem();
        const std::optional<Item> riding = own && !own->slot ? own : std::nullopt;
        const std::optional<Item> parked = own && own->slot ? own : std::nullopt;
        pushed.setAltItem(std::nullopt);
        pushed.unlinked = wasUnlinked;
        // If a loose alternative comes from row 6 to a main at seat 2, that main is parked at 6.
        // If the alternative was linked, the main gets no slot and shows at the seat of the host
        // it joins.
        pushed.slot = wasUnlinked ? std::optional<int>(fromRow) : std::nullopt;
        a.setAltItem(riding);
        // The newcomer has to be in place before the pushed main is handed on. When the old host
        // is itself the entry at t, a later assignment would wipe out the alternative set on it.
        copy[xx] = std::move(a);
        if (!wasUnlinked) {
            // A couple: the old host takes the pushed main in the alternative's place.
            copy[hh].setAltItem(std::move(pushed));
            if (parked && !host(*parked, copy, slotCount, std::nullopt)) return false;
        } else {
            // With a parked alternative to place, two entries are free: the old host, cleared
            // above, and the newcomer, which has nothing riding. So both calls find a host.
            if (parked && !host(*parked, copy, slotCount, std::nullopt)) return false;
            if (!host(std::move(pushed), copy, slotCount, std::nullopt)) return false;
        }
    } else if (!takeEmptySeat(copy, slotCount, std::move(a), t)) {
        return false;
    }
    resolveCollisions(copy, slotCount);
    list = std::move(copy);
    return true;
}

// Needs a shown alternative and a real main at the row. The old main inherits the alternative's
// mode, so a linked pair stays linked and a loose pill is replaced by a loose one.
template <DualListItem Item>
bool DualList::swapSides(std::vector<Item>& list, int slotCount, int row) {
    std::vector<Item> copy = list;
    normalize(copy, slotCount, false);
    const std::optional<int> h = shownAltHost(copy, slotCount, row);
    const std::optional<int> mi = mainIndex(copy, slotCount, row);
    if (!h || !mi) return false;
    const std::size_t hh = static_cast<std::size_t>(*h);
    const std::size_t mm = static_cast<std::size_t>(*mi);
    Item a = *copy[hh].altItem();
    if (hh != mm && a.slot != row) return false;

    Item m = copy[mm];
    const std::optional<Item> own = m.altItem();
    // Has to run before the alternative's link and slot are overwritten, since it reads the link.
    // It also strips the main's own alternative, already saved above, before the main is nested.
    duallist::takeModeOf(m, a, row);
    a.unlinked = false;
    a.slot = row;
    a.setAltItem(std::move(m));
    if (hh != mm) {
        copy[hh].setAltItem(std::nullopt);
        copy[mm] = std::move(a);
        // The entry that carried the shown alternative has just been cleared, so the main's own
        // one is sure of a host.
        if (own && !host(*own, copy, slotCount, std::nullopt)) return false;
    } else {
        copy[mm] = std::move(a);
    }
    resolveCollisions(copy, slotCount);
    list = std::move(copy);
    return true;
}

template <DualListItem Item>
bool DualList::moveAlt(std::vector<Item>& list, int slotCount, int from, int to) {
    std::vector<Item> copy = list;
    normalize(copy, slotCount, false);
    const int t = clampSeat(to, slotCount);
    if (from == t) return false;
    const std::optional<int> h = shownAltHost(copy, slotCount, from);
    if (!h) return false;
    Item moving = *copy[static_cast<std::size_t>(*h)].altItem();
    if (!moving.slot) return false;  // only parked alternatives move along the shelf
    // A riding alternative over the target has no slot to trade, so it cannot give way and the
    // move is refused.
    if (const std::optional<int> m = mainIndex(copy, slotCount, t)) {
        const std::optional<Item> there = copy[static_cast<std::size_t>(*m)].altItem();
        if (there && !there->slot) return false;
    }
    // The moving pill is still parked at from in the copy, so this loop cannot pick it. With pills
    // parked at 1 and 4, moving the first to 4 sends the other to 1, and both keep their hosts.
    for (Item& entry : copy) {
        std::optional<Item> other = entry.altItem();
        if (!other || other->slot != t) continue;
        other->slot = from;
        entry.setAltItem(std::move(other));
        break;
    }
    moving.slot = t;
    copy[static_cast<std::size_t>(*h)].setAltItem(std::move(moving));
    list = std::move(copy);
    return true;
}

// Blanks count as entries here too. Riding alternatives travel with their entry while parked ones
// stay, hence the collision pass: an entry moved from 1 to 3 with a riding alternative displaces a
// pill parked at 3.
template <DualListItem Item>
bool DualList::swapMains(std::vector<Item>& list, int slotCount, int a, int b) {
    if (a == b) return false;
    std::vector<Item> copy = list;
    normalize(copy, slotCount, false);
    const std::vector<int> table = slotTable(copy, slotCount);
    const std::optional<std::size_t> first = firstSeatedAt(table, a);
    if (!first) return false;
    if (const std::optional<std::size_t> second = firstSeatedAt(table, b)) {
        copy[*first].slot = b;
        copy[*second].slot = a;
    } else if (b >= 0 && b < slotCount) {
        copy[*first].slot = b;
    } else {
        return false;
    }
    resolveCollisions(copy, slotCount);
    list = std::move(copy);
    return true;
}

template <DualListItem Item>
bool DualList::swapWholeRows(std::vector<Item>& list, int slotCount, int a, int b) {
    if (a == b) return false;
    // Taken once, before any slot changes. Each entry then gets a written slot, so its seat no
    // longer depends on its index, and riding alternatives follow without being touched.
    const std::vector<int> table = slotTable(list, slotCount);
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i].slot = table[i] == a ? b : table[i] == b ? a : table[i];
        std::optional<Item> alt = list[i].altItem();
        if (!alt || !alt->slot || (*alt->slot != a && *alt->slot != b)) continue;
        alt->slot = *alt->slot == a ? b : a;
        list[i].setAltItem(std::move(alt));
    }
    return true;
}

template <DualListItem Item>
bool DualList::toggleLink(std::vector<Item>& list, int slotCount, int row) {
    std::vector<Item> copy = list;
    normalize(copy, slotCount, false);
    const std::optional<int> h = shownAltHost(copy, slotCount, row);
    if (!h) return false;
    const std::size_t hh = static_cast<std::size_t>(*h);
    Item a = *copy[hh].altItem();
    if (!a.slot) {
        // Unlink: it stays where it shows, parked and loose.
        for (const Item& entry : copy) {
            const std::optional<Item> other = entry.altItem();
            if (other && other->slot == row) return false;
        }
        a.unlinked = true;
        a.slot = row;
        copy[hh].setAltItem(std::move(a));
    } else {
        a.unlinked = false;
        const std::optional<int> mi = mainIndex(copy, slotCount, row);
        if (!mi) {
            copy[hh].setAltItem(std::move(a));  // linked, still parked: no main under it
        } else if (static_cast<std::size_t>(*mi) == hh) {
            a.slot = std::nullopt;
            copy[hh].setAltItem(std::move(a));
        } else {
            // The pill is parked over a main that is not its host, so linking hands it to that
            // main's entry. A main that already has an alternative cannot take a second.
            const std::size_t mm = static_cast<std::size_t>(*mi);
            if (copy[mm].altItem()) return false;
            a.slot = std::nullopt;
            copy[hh].setAltItem(std::nullopt);
            copy[mm].setAltItem(std::move(a));
        }
    }
    list = std::move(copy);
    return true;
}

template <DualListItem Item>
std::vector<std::pair<platform::Uuid, int>> DualList::shownAltRows(const std::vector<Item>& list,
                                                                    int slotCount) {
    const std::vector<int> table = slotTable(list, slotCount);
    std::vector<std::pair<platform::Uuid, int>> out;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (const std::optional<Item> alt = list[i].altItem())
            out.emplace_back(alt->id, alt->slot ? *alt->slot : table[i]);
    return out;
}

// Pills are matched by id, so op may reorder the list. A pill that changes sides has no
// counterpart on its old side, and its delta there stays 0.
template <DualListItem Item, class Op>
DualList::RowPreview DualList::preview(const std::vector<Item>& list, int slotCount, Op&& op) {
    RowPreview out = RowPreview::zero(slotCount);
    std::vector<Item> after = list;
    if (!op(after)) return out;
    const auto inRange = [&](int seat) { return seat >= 0 && seat < slotCount; };
    const auto at = [](std::vector<int>& deltas, int seat) -> int& {
        return deltas[static_cast<std::size_t>(seat)];
    };

    const std::vector<int> before = slotTable(list, slotCount);
    const std::vector<int> seated = slotTable(after, slotCount);
    std::unordered_map<platform::Uuid, int> afterSeat;
    for (std::size_t i = 0; i < after.size(); ++i) afterSeat.try_emplace(after[i].id, seated[i]);
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Only the seat before must be in range, because it is the index. A shift from 7 to 0 is
        // recorded as -7, not as 1.
        const int s = before[i];
        const auto moved = afterSeat.find(list[i].id);
        if (inRange(s) && moved != afterSeat.end() && moved->second != s)
            at(out.mainDelta, s) = duallist::seatDelta(moved->second, s);
    }

    const auto altsBefore = shownAltRows(list, slotCount);
    const auto altsAfter = shownAltRows(after, slotCount);
    std::unordered_map<platform::Uuid, int> altAfter;
    for (const auto& [id, row] : altsAfter) altAfter.try_emplace(id, row);
    for (const auto& [id, row] : altsBefore) {
        const auto moved = altAfter.find(id);
        if (inRange(row) && moved != altAfter.end() && moved->second != row)
            at(out.altDelta, row) = duallist::seatDelta(moved->second, row);
    }

    // The k-th free place before pairs with the k-th free place after.
    const auto pairFree = [&](std::vector<int>& deltas, const std::vector<int>& usedBefore,
                              const std::vector<int>& usedAfter) {
        const auto freeSeats = [&](const std::vector<int>& used) {
            std::vector<int> seats;
            for (int seat = 0; seat < slotCount; ++seat)
                if (std::find(used.begin(), used.end(), seat) == used.end()) seats.push_back(seat);
            return seats;
        };
        const std::vector<int> was = freeSeats(usedBefore);
        const std::vector<int> now = freeSeats(usedAfter);
        // With four seats, 0 and 1 used before and 0 and 2 after, the free seats are 2, 3 and then
        // 1, 3: seat 2 gets -1 and seat 3 stays 0. Places without a partner also stay 0.
        for (std::size_t k = 0; k < std::min(was.size(), now.size()); ++k)
            if (was[k] != now[k]) at(deltas, was[k]) = now[k] - was[k];
    };
    pairFree(out.gapDelta, before, seated);
    const auto rowsOf = [](const std::vector<std::pair<platform::Uuid, int>>& alts) {
        std::vector<int> rows;
        for (const auto& entry : alts) rows.push_back(entry.second);
        return rows;
    };
    pairFree(out.emptyDelta, rowsOf(altsBefore), rowsOf(altsAfter));
    return out;
}

}  // namespace kestramond
