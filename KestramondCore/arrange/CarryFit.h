#pragma once

// Where a pill carried from one ring into another (typically into a folder) can land. A carried
// pill only fills free places: it never pushes another pill away. A couple (a pill with its
// alternative) needs a whole free row.

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "KestramondCore/arrange/DualList.h"
#include "KestramondCore/arrange/SatHover.h"
#include "KestramondCore/model/PillProtocols.h"

namespace kestramond {

struct CarryFit {
    struct Spot {
        enum class Kind { main, shelf };
        Kind kind = Kind::main;
        int row = 0;  // of either spot

        static Spot main(int row) { return {Kind::main, row}; }
        static Spot shelf(int row) { return {Kind::shelf, row}; }
        bool operator==(const Spot&) const = default;
    };

    static constexpr int folderSeats = 7;
    static constexpr std::string_view folderFullText = "Folder is full — max 7 pills";
    static constexpr std::string_view takenText = "This spot is taken";
    static constexpr std::string_view coupleText = "Needs 2 free spots";

    template <DualListItem Item>
    static bool isCouple(const Item& item) {
        return item.altItem().has_value();
    }

    // Every entry is blank (an empty folder too).
    template <DualListItem Item>
    static bool folderEmptied(const std::vector<Item>& list) {
        return std::all_of(list.begin(), list.end(),
                           [](const Item& entry) { return DualList::isBlank(entry); });
    }

    // Lifts an emptied folder out of its ring; its alternative, if any, stays in the ring.
    template <DualListItem Item>
    static std::optional<Item> removeFolder(std::vector<Item>& list, int at) {
        if (at < 0 || static_cast<std::size_t>(at) >= list.size()) return std::nullopt;
        const bool hasAlt = list[static_cast<std::size_t>(at)].altItem().has_value();
        return SatHover::lift(list, at, hasAlt ? SatHover::Take::mainOnly : SatHover::Take::whole);
    }

    template <DualListItem Item>
    static bool land(std::vector<Item>& list, int slotCount, Item mover, const Spot& spot) {
        const int r = spot.row;
        if (r < 0 || r >= slotCount) return false;
        std::vector<Item> copy = list;
        DualList::normalize(copy, slotCount, false);
        const bool mainFree = !DualList::mainIndex(copy, slotCount, r);
        const bool shelfFree = !DualList::shownAltHost(copy, slotCount, r);
        if (isCouple(mover)) {
            if (!mainFree || !shelfFree) return false;
            // A faceless entry hosting a pill parked elsewhere still blocks the row.
            const std::vector<int> table = DualList::slotTable(copy, slotCount);
            std::optional<std::size_t> seated;
            for (std::size_t i = 0; i < copy.size(); ++i) {
                if (table[i] != r) continue;
                if (!DualList::isBlank(copy[i])) return false;
                if (!seated) seated = i;
            }
            mover.slot = r;
            mover.unlinked = false;
            std::optional<Item> alt = mover.altItem();
            alt->slot = std::nullopt;
            alt->unlinked = false;
            mover.setAltItem(std::move(alt));
            if (seated)
                copy[*seated] = std::move(mover);
            else if (copy.size() < static_cast<std::size_t>(slotCount))
                copy.push_back(std::move(mover));
            else
                return false;
            if (DualList::verify(copy, slotCount)) return false;
        } else if (spot.kind == Spot::Kind::shelf) {
            if (!shelfFree || !DualList::arriveAlt(copy, slotCount, std::move(mover), r))
                return false;
        } else {
            if (!mainFree || !DualList::arriveMain(copy, slotCount, std::move(mover), r))
                return false;
        }
        list = std::move(copy);
        return true;
    }

    template <DualListItem Item>
    static bool fits(const std::vector<Item>& list, int slotCount, const Item& mover,
                     const Spot& spot) {
        std::vector<Item> copy = list;
        return land(copy, slotCount, mover, spot);
    }

    // The first main seat, in row order, where the pill fits; never a shelf spot.
    template <DualListItem Item>
    static std::optional<Spot> firstFree(const std::vector<Item>& list, int slotCount,
                                         const Item& mover) {
        for (int row = 0; row < slotCount; ++row)
            if (fits(list, slotCount, mover, Spot::main(row))) return Spot::main(row);
        return std::nullopt;
    }

    template <DualListItem Item>
    static bool folderTakes(const std::vector<Item>& list, const Item& mover) {
        return firstFree(list, folderSeats, mover).has_value();
    }

    template <DualListItem Item>
    static std::string_view refusalText(const Item& mover) {
        return isCouple(mover) ? coupleText : takenText;
    }
};

}  // namespace kestramond
