// Rows in the shape the ring draws and the arrange engine expects: parked alternates over the
// row of their seat, blank rows on a fixed ring's free seats, lone alternates settled onto real
// rows; and the clean-up of the blanks arranging made once it is over.

#include <algorithm>
#include <string>

#include "Kestramond/arrange/ArrangeMode.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/session/RingSession.h"
#include "Kestramond/view/FrameScratch.h"
#include "Kestramond/view/KestramondModel.h"
#include "Kestramond/view/RingMetrics.h"
#include "KestramondCore/arrange/DualList.h"
#include "KestramondCore/arrange/SatHover.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

// Each pill, then its children, then its alternate's children; an alternate itself is no match.
std::optional<SliceConfig> arrangeBlanksFind(const platform::Uuid& id,
                                             const std::vector<SliceConfig>& pills) {
    // The search goes depth first and hands back a copy of the pill, so a caller that wants to
    // change the row has to find it again by id in a config it can write, as removeSlice does.
    for (const SliceConfig& pill : pills) {
        if (pill.id == id) return pill;
        if (pill.children)
            if (std::optional<SliceConfig> found = arrangeBlanksFind(id, *pill.children))
                return found;
        if (const std::optional<SliceConfig> alt = pill.altAction(); alt && alt->children)
            if (std::optional<SliceConfig> found = arrangeBlanksFind(id, *alt->children))
                return found;
    }
    return std::nullopt;
}

// Looks through the layers one at a time. The result is reassigned on each visit, so the true
// returned on a match is there to end the walk: a later layer without the id would set it back to
// nullopt.
std::optional<SliceConfig> arrangeBlanksPill(const platform::Uuid& id, const RadialConfig& config) {
    std::optional<SliceConfig> out;
    config.forEachLayer([&](const LayerRef&, const std::vector<SliceConfig>& pills) {
        out = arrangeBlanksFind(id, pills);
        return out.has_value();
    });
    return out;
}

}  // namespace

std::vector<SliceConfig> ArrangeMode::rowNormalized(std::vector<SliceConfig> rows) {
    normalizeRows(rows);
    return rows;
}

// Does nothing without a fixed slot table, on the compass lane or while the mode is off. The ids
// of the rows it makes are remembered, because that set is how cleanupEmptySlices later tells
// which rows to look at.
void ArrangeMode::seatRootBlanks(std::vector<SliceConfig>& rows, int slotCount) {
    if (!RingMetrics::fixedSlotTable || session().lane() == TriggerStep::Lane::compass ||
        !model() || !model()->editArrangeMode.peek())
        return;
    const std::vector<platform::Uuid> made = DualList::fillBlanks(rows, slotCount);
    if (made.empty()) return;
    arrangeEmptySliceIDs_.insert(made.begin(), made.end());
    DebugLog::write("[ARRANGE] " + std::to_string(made.size()) +
                    " blank row(s) seated — the table is full (a blank is a row)");
}

void ArrangeMode::promoteLoneAlts(std::vector<SliceConfig>& rows, int slotCount) {
    // Faceless rows that carry no alternate join the tracked blanks before anything is settled, so
    // blanks already in the list are swept at the end like freshly made ones.
    for (const SliceConfig& row : rows)
        if (row.isFaceless() && !row.altAction()) arrangeEmptySliceIDs_.insert(row.id);
    // A copy, so that the row of a pending add can be named to settleBlankHosts without entering
    // the tracked set itself.
    std::unordered_set<platform::Uuid> keep = arrangeEmptySliceIDs_;
    if (pendingArrangeAddID_) keep.insert(*pendingArrangeAddID_);
    DualList::settleBlankHosts(rows, slotCount, keep);
}

void ArrangeMode::cleanupPendingArrangeAdd() {
    if (!pendingArrangeAddID_) return;
    // The id is copied out first, since the reset on the next line empties the optional it came
    // from.
    const platform::Uuid id = *pendingArrangeAddID_;
    pendingArrangeAddID_.reset();
    ConfigManager& store = ConfigManager::shared();
    const std::optional<SliceConfig> pill = arrangeBlanksPill(id, store.config());
    // A pill that is gone, or that has been given a face in the meantime, is no longer a cancelled
    // add and is left as it is.
    if (!pill || !pill->isFaceless()) return;
    // While arranging, a blank counts as a row, so it stays and its id goes to the tracked set.
    // leaveArrange takes this branch too, because it calls here before it turns the mode off.
    if (model() && model()->editArrangeMode.peek()) {
        DebugLog::write("[ARRANGE] add cancelled → the row stays blank");
        arrangeEmptySliceIDs_.insert(id);
        return;
    }
    DebugLog::write("[ARRANGE] add cancelled → removing blank pill");
    RadialConfig copy = store.config();
    bool removed = false;
    copy.forEachLayerMutating([&](const LayerRef&, std::vector<SliceConfig>& pills) {
        // removeSlice stands to the left of the || so that it runs for each layer even after an
        // earlier layer has already reported a removal.
        removed = removeSlice(id, pills, 8) || removed;
        return false;
    });
    if (removed) store.save(std::move(copy));
}

void ArrangeMode::cleanupEmptySlices() {
    std::unordered_set<platform::Uuid> ids;
    // The swap empties the member before any work is done, so ids recorded from here on belong to
    // a new round.
    ids.swap(arrangeEmptySliceIDs_);
    ConfigManager& store = ConfigManager::shared();
    std::vector<platform::Uuid> kept;
    for (const platform::Uuid& id : ids) {
        const std::optional<SliceConfig> pill = arrangeBlanksPill(id, store.config());
        // Each row is judged by the config as it stands now: one that was filled, gained an
        // alternate or disappeared since it was recorded drops out here.
        if (pill && pill->isFaceless() && !pill->altAction()) kept.push_back(id);
    }
    if (kept.empty()) return;
    DebugLog::write("[ARRANGE] " + std::to_string(kept.size()) +
                    " empty slice(s) left empty → removed");
    RadialConfig copy = store.config();
    bool removed = false;
    copy.forEachLayerMutating([&](const LayerRef&, std::vector<SliceConfig>& pills) {
        for (const platform::Uuid& id : kept) removed = removeSlice(id, pills, 8) || removed;
        return false;
    });
    // The edits were made on a copy, so without a removal nothing is written.
    if (removed) store.save(std::move(copy));
}

// Tries the given list first, then goes down into children and into the children of alternates,
// stopping at the first removal. The callers pass 8 as the slot count for a layer's own list;
// nested lists use 7.
bool ArrangeMode::removeSlice(const platform::Uuid& id, std::vector<SliceConfig>& pills,
                              int slotCount) {
    if (DualList::remove(pills, id, slotCount)) return true;
    for (SliceConfig& pill : pills) {
        if (pill.children && removeSlice(id, *pill.children, 7)) return true;
        std::optional<SliceConfig> alt = pill.altAction();
        if (alt && alt->children && removeSlice(id, *alt->children, 7)) {
            // The removal happened in the local alternate, so it has to be set back on the pill to
            // take effect; the pill's own children are edited in place and need no such step.
            pill.setAltAction(std::move(alt));
            return true;
        }
    }
    return false;
}

}  // namespace kestramond
