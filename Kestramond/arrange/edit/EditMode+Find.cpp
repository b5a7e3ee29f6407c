// Finding pills by id in the saved configuration and writing an edited pill back: the one walk
// every read takes, the index the ring's sync builds from it, and the replace step of the pill
// editor's commit, which saves.

#include <cstdio>

#include "Kestramond/arrange/edit/EditMode.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/log/DebugLog.h"
#include "KestramondCore/arrange/DualList.h"

namespace kestramond {

namespace {

// The first pill with that id is overwritten whole; children are entered, alternatives not.
bool findReplaceIn(std::vector<SliceConfig>& pills, const platform::Uuid& id,
                   const SliceConfig& with) {
    for (SliceConfig& pill : pills) {
        if (pill.id == id) {
            pill = with;
            return true;
        }
        if (pill.children && findReplaceIn(*pill.children, id, with)) return true;
    }
    return false;
}

const char* findFlag(bool on) {
    return on ? "true" : "false";
}

}  // namespace

bool EditMode::replacePillOrAlt(const platform::Uuid& id, const SliceConfig& pill) {
    if (findSlice(id)) return findAndReplaceSlice(id, pill);
    std::optional<SliceConfig> host = altHost(id);
    if (!host) return false;
    host->altActionBox = std::vector<SliceConfig>{pill};
    const platform::Uuid hostID = host->id;
    return findAndReplaceSlice(hostID, *host);
}

bool EditMode::findAndReplaceSlice(const platform::Uuid& id, const SliceConfig& pill) {
    // 1. The running live edit of this pill takes the saved pill as its baseline.
    if (state_.liveEditMode && state_.liveEditPillID == id) {
        state_.liveEditOriginalSlice = pill;
        state_.liveEditCurrentSlice = pill;
        state_.liveEditDirty = false;
    }
    // 2.
    const std::optional<SliceConfig> old = findSlice(id);
    DebugLog::write([&] {
        char line[512];
        std::snprintf(line, sizeof line,
                      "[EDITSAVE] '%s' confirm %s→%s  undo %.1f→%.1f  hideLabel %s→%s  "
                      "hardPress %s→%s",
                      pill.label.c_str(), findFlag(old && old->requireConfirm),
                      findFlag(pill.requireConfirm), old ? old->undoSeconds : -1.0,
                      pill.undoSeconds, findFlag(old && old->hideLabel), findFlag(pill.hideLabel),
                      findFlag(old && old->hardPress), findFlag(pill.hardPress));
        return std::string(line);
    });
    // 3. Only the first occurrence in walk order; its list's parked alternates go back onto
    // their rows.
    RadialConfig copy = ConfigManager::shared().config();
    bool found = false;
    copy.forEachLayerMutating([&](const LayerRef&, std::vector<SliceConfig>& pills) {
        if (!findReplaceIn(pills, id, pill)) return false;
        DualList::rehomeParkedAlts(pills, 8);
        found = true;
        return true;
    });
    // 4, 5.
    if (found) {
        ConfigManager::shared().save(std::move(copy));
        return true;
    }
    DebugLog::write("[QUICKEDIT] slice " + id.toString() + " not found — edit dropped");
    return false;
}

}  // namespace kestramond
