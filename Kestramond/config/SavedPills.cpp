#include "Kestramond/config/SavedPills.h"

#include "Kestramond/config/ConfigManager.h"

namespace kestramond {

namespace {

// Depth first, pre-order: the pill, its children, its alternative's children.
bool savedPillsWalk(const std::vector<SliceConfig>& pills, const SavedPills::Visit& visit) {
    for (const SliceConfig& pill : pills) {
        if (visit(pill)) return true;
        if (pill.children && savedPillsWalk(*pill.children, visit)) return true;
        if (pill.altActionBox && !pill.altActionBox->empty()) {
            const SliceConfig& alt = pill.altActionBox->front();
            if (alt.children && savedPillsWalk(*alt.children, visit)) return true;
        }
    }
    return false;
}

}  // namespace

void SavedPills::walk(const Visit& visit) {
    ConfigManager::shared().config().forEachLayer(
        [&visit](const LayerRef&, const std::vector<SliceConfig>& pills) {
            return savedPillsWalk(pills, visit);
        });
}

std::optional<SliceConfig> SavedPills::find(const Visit& where) {
    const SliceConfig* found = nullptr;
    walk([&](const SliceConfig& pill) {
        if (!where(pill)) return false;
        found = &pill;
        return true;
    });
    if (!found) return std::nullopt;
    return *found;
}

std::optional<SliceConfig> SavedPills::find(const platform::Uuid& id) {
    return find([&id](const SliceConfig& pill) { return pill.id == id; });
}

std::optional<SliceConfig> SavedPills::altHost(const platform::Uuid& of) {
    return find([&of](const SliceConfig& pill) {
        return pill.altActionBox && !pill.altActionBox->empty() &&
               pill.altActionBox->front().id == of;
    });
}

SavedPills::Index SavedPills::index() {
    Index index;
    walk([&index](const SliceConfig& pill) {
        index.try_emplace(pill.id, &pill);
        return false;
    });
    return index;
}

std::optional<SliceConfig> SavedPills::findPillOrAlt(const platform::Uuid& id) {
    if (std::optional<SliceConfig> pill = find(id)) return pill;
    if (std::optional<SliceConfig> host = altHost(id)) return host->altAction();
    return std::nullopt;
}

}  // namespace kestramond
