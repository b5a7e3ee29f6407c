/*
 * Finds out whether a pill sits in the launcher menu by searching the layers of the current
 * configuration, and limits its action types if it does.
 */
#include "Kestramond/config/PillTypePolicy.h"

#include "Kestramond/config/ConfigManager.h"
#include "KestramondCore/model/MenuStoreKey.h"

namespace kestramond {

namespace {

// Searches depth first, through folders at any depth.
bool holds(const std::vector<SliceConfig>& pills, const platform::Uuid& id) {
    for (const auto& pill : pills) {
        if (pill.id == id) return true;
        if (pill.children && holds(*pill.children, id)) return true;
    }
    return false;
}

}  // namespace

std::optional<std::vector<std::string>> PillTypePolicy::allowedTypes(
    const std::optional<platform::Uuid>& sliceID) {
    if (!sliceID) return std::nullopt;
    const RadialConfig& config = ConfigManager::shared().config();
    bool inLauncher = false;
    config.forEachLayer([&](const LayerRef& ref, const std::vector<SliceConfig>& pills) {
        // Assigned anew for each layer, so the walk has to end at the hit.
        inLauncher = ref.menu == MenuStoreKey::apps && holds(pills, *sliceID);
        return inLauncher;
    });
    if (!inLauncher) return std::nullopt;
    return std::vector<std::string>{"launch", "submenu"};
}

}  // namespace kestramond
