/*
 * Runs a decided edit on a vector of entries in place. `apply` forwards the seat edits to DualList
 * and sends the two new-slice edits to the functions below it. Those two leave the list as it was
 * when they return false: one edits a copy, the other finishes its checks before its first write.
 * A row's place is kept in `slot` rather than in its vector index, and an alternative can hold a
 * slot of its own, so an edit that renumbers seats has to adjust both.
 */
#pragma once

// Carrying a hover decision's edit out on a list of entries: the dispatch to the seat-list
// engine, the two new-slice edits, lifting pills out for a carry, and holding pins back in a
// previewed picture. Included by SatHover.h; not a header of its own.

#include <algorithm>
#include <limits>

#include "KestramondCore/arrange/SatHover.h"

namespace kestramond {

namespace sathover {

// One seat further, kept in range (a stored seat can be any integer).
inline int nextSeat(int seat) {
    // The largest int stays as it is, because adding one to it would be signed overflow, which is
    // undefined.
    return seat == std::numeric_limits<int>::max() ? seat : seat + 1;
}

}  // namespace sathover

template <DualListItem Item>
bool SatHover::apply(const Op& op, std::vector<Item>& list, int slotCount,
                     const std::optional<std::type_identity_t<Item>>& newItem,
                     const std::optional<platform::Uuid>& draggedID,
                     std::optional<int> handCameFrom) {
    using K = Op::Kind;
    switch (op.kind) {
        case K::rotate:
            return DualList::rotate(list, slotCount, op.from, op.to,
                                    DualList::ringWraps(slotCount), handCameFrom);
        case K::swapMains:
            return DualList::swapMains(list, slotCount, op.from, op.to);
        case K::swapRows:
            return DualList::swapWholeRows(list, slotCount, op.from, op.to);
        case K::mainToAlt:
            return DualList::mainToAlt(list, slotCount, op.from, op.to);
        case K::altToMain:
            return DualList::altToMain(list, slotCount, op.from, op.to);
        case K::moveAlt:
            return DualList::moveAlt(list, slotCount, op.from, op.to);
        case K::swapSides:
            return DualList::swapSides(list, slotCount, op.from);
        case K::arriveMain:
            // A missing `newItem` makes the arrival return false before it is dereferenced; the
            // alternative's arrival and the `draggedID` edits below are guarded the same way.
            return newItem && DualList::arriveMain(list, slotCount, *newItem, op.from);
        case K::arriveAlt:
            return newItem && DualList::arriveAlt(list, slotCount, *newItem, op.from);
        case K::splitToNew:
            return draggedID && splitToNew(list, slotCount, *draggedID, op.takeAlt, op.atStart);
        case K::moveRowToNew:
            return draggedID && moveRowToNew(list, slotCount, *draggedID, op.atStart);
        case K::makeFolder:
        case K::intoFolder:
        case K::none:
            return false;
    }
    return false;
}

template <DualListItem Item>
bool SatHover::splitToNew(std::vector<Item>& list, int slotCount, const platform::Uuid& draggedID,
                          bool takeAlt, bool atStart) {
    // The clamp matters for a negative `slotCount`: cast directly to an unsigned size it would
    // become huge and let every list through.
    if (list.size() >= static_cast<std::size_t>(std::max(slotCount, 0))) return false;
    // With `takeAlt` only alternatives are matched, otherwise only mains, so an id on the other
    // side of a row is not found.
    const auto found = std::find_if(list.begin(), list.end(), [&](const Item& entry) {
        if (!takeAlt) return entry.id == draggedID;
        const std::optional<Item> alt = entry.altItem();
        return alt && alt->id == draggedID;
    });
    if (found == list.end()) return false;
    const std::size_t index = static_cast<std::size_t>(found - list.begin());

    // The edit is built on a copy, since the end-seat check further down can still fail after this
    // point.
    std::vector<Item> out = list;
    int seat = 0;
    if (atStart) {
        // Every row moves up one seat to make room at seat 0.
        for (std::size_t i = 0; i < out.size(); ++i) {
            // An entry without a stored seat counts as sitting at its index, so the unseated entry
            // at index 2 gets seat 3. An alternative with its own seat shifts too and stays level
            // with the rows; one without a seat is left alone.
            out[i].slot = sathover::nextSeat(out[i].slot ? *out[i].slot : static_cast<int>(i));
            std::optional<Item> alt = out[i].altItem();
            if (!alt || !alt->slot) continue;
            alt->slot = sathover::nextSeat(*alt->slot);
            out[i].setAltItem(std::move(alt));
        }
    } else {
        std::optional<int> largest;
        for (const Item& entry : out)
            if (entry.slot && (!largest || *entry.slot > *largest)) largest = entry.slot;
        // The sum is done in 64 bits so a stored seat of the largest int cannot overflow. With 4
        // slots, seats 0 and 2 give end seat 3, while seats 0 and 3 give 4 and the edit is
        // refused. If no entry stores a seat, the entry count is used.
        const std::int64_t end =
            largest ? std::int64_t{*largest} + 1 : static_cast<std::int64_t>(out.size());
        if (end >= slotCount) return false;
        seat = static_cast<int>(end);
    }

    Item& entry = out[index];
    // Copied before the row changes, because `entry` is a reference into `out` that is later
    // overwritten or erased.
    Item moving = entry;
    if (takeAlt) {
        moving = *entry.altItem();
        entry.setAltItem(std::nullopt);
    } else {
        moving.setAltItem(std::nullopt);
        if (std::optional<Item> alt = entry.altItem()) {
            // The alternative takes the main's place in the row.
            alt->slot = entry.slot;
            // The seat must be handed over before this assignment, which replaces the whole entry,
            // old seat included.
            entry = std::move(*alt);
        } else {
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(index));
        }
    }
    moving.slot = seat;
    moving.unlinked = false;
    // Going to the back of the vector is fine even for the start of the ring, as `slot` already
    // holds the seat.
    out.push_back(std::move(moving));
    list = std::move(out);
    return true;
}

template <DualListItem Item>
bool SatHover::moveRowToNew(std::vector<Item>& list, int slotCount,
                            const platform::Uuid& draggedID, bool atStart) {
    // Either pill of a row identifies it, because the row moves whole.
    const auto found = std::find_if(list.begin(), list.end(), [&](const Item& entry) {
        const std::optional<Item> alt = entry.altItem();
        return entry.id == draggedID || (alt && alt->id == draggedID);
    });
    if (found == list.end()) return false;
    const std::size_t index = static_cast<std::size_t>(found - list.begin());
    const std::vector<int> table = DualList::slotTable(list, slotCount);
    std::vector<std::size_t> order(list.size());
    for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
    // `order` holds list indexes sorted by current seat, so the moves below shuffle positions and
    // leave the vector's own order untouched.
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return table[a] < table[b]; });
    // This is the capacity check for the compact seats: n rows take seats 0 to n-1, all below
    // `slotCount`.
    if (list.size() > static_cast<std::size_t>(std::max(slotCount, 0))) return false;

    const auto at = std::find(order.begin(), order.end(), index);
    if (atStart) {
        // A row already first, or already last in the branch below, returns false, and no seats
        // are compacted either.
        if (at == order.begin()) return false;
        std::rotate(order.begin(), at, at + 1);
    } else {
        if (at + 1 == order.end()) return false;
        std::rotate(at, at + 1, order.end());
    }
    // Built from `table`, which keeps the old seats while `slot` is overwritten. With rows at
    // seats 0, 2 and 5 and the last one moved to the start, 5 maps to 0, 0 to 1 and 2 to 2, so an
    // alternative parked at 0 follows to 1.
    std::unordered_map<int, int> seatMap;  // old seat → new position
    for (std::size_t position = 0; position < order.size(); ++position)
        seatMap.emplace(table[order[position]], static_cast<int>(position));
    for (std::size_t position = 0; position < order.size(); ++position)
        list[order[position]].slot = static_cast<int>(position);
    for (Item& entry : list) {
        std::optional<Item> alt = entry.altItem();
        if (!alt || !alt->slot) continue;
        const auto moved = seatMap.find(*alt->slot);
        if (moved == seatMap.end()) continue;  // parked where no main sat: it stays
        alt->slot = moved->second;
        // `alt` is a local copy, so the new seat takes effect only when it is written back.
        entry.setAltItem(std::move(alt));
    }
    return true;
}

// Returns the lifted pill with its seat cleared, or none with the list unchanged if the index is
// out of range or the row lacks the alternative that the take needs.
template <DualListItem Item>
std::optional<Item> SatHover::lift(std::vector<Item>& list, int at, Take take) {
    if (at < 0 || static_cast<std::size_t>(at) >= list.size()) return std::nullopt;
    const std::size_t index = static_cast<std::size_t>(at);
    switch (take) {
        case Take::whole: {
            Item item = std::move(list[index]);
            // Erasing shifts later rows down one index, so indexes taken before a whole lift no
            // longer fit; the other two takes keep the row count.
            list.erase(list.begin() + at);
            item.slot = std::nullopt;
            return item;
        }
        case Take::mainOnly: {
            std::optional<Item> alt = list[index].altItem();
            if (!alt) return std::nullopt;
            Item main = list[index];
            const std::optional<int> seat = main.slot;
            main.setAltItem(std::nullopt);
            main.slot = std::nullopt;
            // The row keeps its alternative on the shelf, over an empty seat.
            Item host = Item::blankHost();
            host.slot = seat;
            // An alternative without a seat of its own takes the row's seat, say 3; one parked at
            // seat 5 stays at 5.
            if (!alt->slot) alt->slot = seat;
            host.setAltItem(std::move(alt));
            list[index] = std::move(host);
            return main;
        }
        case Take::altOnly: {
            std::optional<Item> alt = list[index].altItem();
            if (!alt) return std::nullopt;
            list[index].setAltItem(std::nullopt);
            alt->slot = std::nullopt;
            return alt;
        }
    }
    return std::nullopt;
}

template <class Value>
std::unordered_map<platform::Uuid, Value> SatHover::holdBack(
    std::unordered_map<platform::Uuid, Value> picture, const std::optional<platform::Uuid>& heldID,
    const std::unordered_map<platform::Uuid, std::optional<Value>>& pins) {
    // The held pill is erased before the pins run, so a pin with a value for that same id puts it
    // back.
    if (heldID) picture.erase(*heldID);
    for (const auto& pin : pins) {
        if (pin.second)
            picture.insert_or_assign(pin.first, *pin.second);
        else
            picture.erase(pin.first);
    }
    return picture;
}

}  // namespace kestramond
