// The pills the user already has: those on the rings grouped by layer, then the saved and the
// recently edited ones, each listed once.

#include <algorithm>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/PillHome.h"
#include "Kestramond/config/RadialConfig.h"
#include "Kestramond/usage/PillLibrary.h"
#include "KestramondCore/model/MenuWalk.h"

namespace kestramond {

std::vector<PillLibrary::InUseGroup> PillLibrary::inUseGroups() {
    const RadialConfig config = ConfigManager::shared().config();
    std::vector<std::string> keys;
    for (const auto& [key, menu] : config.menus) keys.push_back(key);
    std::vector<InUseGroup> groups;
    for (const std::string& key : MenuWalk::order(keys)) {
        const std::optional<PillHome::Menu> menu = PillHome::Menu::of(key);
        if (!menu) continue;
        const auto& layers = config.menus.at(key).layers;
        for (std::size_t l = 0; l < layers.size(); ++l) {
            InUseGroup group;
            for (const SliceConfig& pill : layers[l].slices) {
                if (pill.isFaceless()) continue;
                group.slices.push_back(pill);
                if (std::optional<SliceConfig> alt = pill.altAction(); alt && !alt->isFaceless())
                    group.slices.push_back(std::move(*alt));
            }
            if (group.slices.empty()) continue;
            group.title = PillHome::name(*menu, static_cast<int>(l) + 1, layers[l].name);
            groups.push_back(std::move(group));
        }
    }
    return groups;
}

std::vector<PillLibrary::KnownPill> PillLibrary::knownPills() const {
    std::vector<KnownPill> known;
    const auto offer = [&](const SliceConfig& pill, const std::string& home) {
        if (pill.isFaceless()) return;
        if (std::any_of(known.begin(), known.end(),
                        [&](const KnownPill& k) { return sameContent(k.slice, pill); }))
            return;
        known.push_back({pill, home});
    };
    for (const InUseGroup& group : inUseGroups())
        for (const SliceConfig& pill : group.slices) offer(pill, "On " + group.title);
    for (const Entry& entry : entries()) offer(entry.slice, "Saved");
    for (const Entry& entry : history()) offer(entry.slice, "History");
    return known;
}

}  // namespace kestramond
