// Splitting a folder's row: the held pill (or its alternative) opens a new row at the start of
// the folder, or a row with a parked alternative moves out to a free seat at the end. Pure list
// edits on a list handed in; true when the list changed, and a refusal changes nothing.

#include <algorithm>

#include "Kestramond/arrange/ArrangeDrag.h"
#include "KestramondCore/arrange/DualList.h"
#include "Platform/ui/ControlTypes.h"

namespace kestramond {

bool ArrangeDrag::satSplitToStart(std::vector<SliceConfig>& list, const platform::Uuid& draggedID,
                                  bool takeAlt) {
    const auto found = std::find_if(list.begin(), list.end(), [&](const SliceConfig& row) {
        if (row.id == draggedID) return true;
        const std::optional<SliceConfig> alt = row.altAction();
        return takeAlt && alt && alt->id == draggedID;
    });
    if (found == list.end()) return false;
    const auto index = static_cast<std::size_t>(found - list.begin());
    // Taking the alternative of a row that has none is refused before any seat moves.
    if (takeAlt && !found->altAction()) return false;

    std::vector<SliceConfig> out = list;
    for (std::size_t i = 0; i < out.size(); ++i) {
        SliceConfig& row = out[i];
        row.slot = row.slot.value_or(static_cast<int>(i)) + 1;
        std::optional<SliceConfig> alt = row.altAction();
        if (!alt || !alt->slot) continue;
        alt->slot = *alt->slot + 1;
        row.setAltItem(std::move(alt));
    }

    SliceConfig& row = out[index];
    SliceConfig moving;
    if (takeAlt) {
        moving = *row.altAction();
        row.setAltItem(std::nullopt);
    } else {
        moving = row;
        const std::optional<SliceConfig> alt = row.altAction();
        if (alt && alt->slot && alt->slot == row.slot) {
            // An alternative parked on its own host's seat keeps that seat on a blank host.
            SliceConfig host = SliceConfig::blankHost();
            host.slot = row.slot;
            host.setAltItem(alt);
            row = std::move(host);
            moving.setAltItem(std::nullopt);
        } else {
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(index));
        }
    }
    moving.slot = 0;
    out.push_back(std::move(moving));
    list = std::move(out);
    return true;
}

bool ArrangeDrag::satSplitToEnd(std::vector<SliceConfig>& list, int slotCount, int from, int to) {
    if (list.empty()) return false;
    const auto found = std::find_if(list.begin(), list.end(),
                                    [from](const SliceConfig& row) { return row.slot == from; });
    if (found == list.end()) return false;
    const std::optional<SliceConfig> alt = found->altAction();
    if (!alt || !alt->slot) return false;
    std::vector<SliceConfig> out = list;
    if (!DualList::rotate(out, slotCount, from, to, false, std::nullopt)) return false;
    DualList::leaveSeat(out, slotCount, from);
    list = std::move(out);
    return true;
}

}  // namespace kestramond
