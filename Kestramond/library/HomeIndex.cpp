#include "Kestramond/library/HomeIndex.h"

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/RadialConfig.h"
#include "Kestramond/insights/RecommendationEngine.h"
#include "Kestramond/library/LibraryIdentity.h"
#include "Kestramond/library/PillLibrary.h"

namespace kestramond {

HomeIndex::HomeIndex(const RadialConfig& config,
                     const std::function<bool(const PillHome&)>& isHere) {
    for (const PillWithHome& entry : pillsWithHomes(config)) {
        const PillHome& home = entry.home;
        byID.try_emplace(entry.slice.id, home);
        const auto indexOne = [&](const SliceConfig& pill) -> std::string {
            std::string identity = libraryIdentity(pill);
            byIdentity.try_emplace(identity, home);
            if (pill.script && !pill.script->empty()) byScript.try_emplace(*pill.script, home);
            if (!pill.hotkey.empty())
                byHotkey.try_emplace(RecommendationEngine::normalized(pill.hotkey), home);
            return identity;
        };
        std::string identity = indexOne(entry.slice);
        if (const std::optional<SliceConfig> alt = entry.slice.altAction()) indexOne(*alt);
        if (isHere(home)) identitiesHere.insert(std::move(identity));
    }
}

std::optional<PillHome> HomeIndex::home(const SliceConfig& pill) const {
    if (const auto found = byID.find(pill.id); found != byID.end()) return found->second;
    if (const auto found = byIdentity.find(libraryIdentity(pill)); found != byIdentity.end())
        return found->second;
    return std::nullopt;
}

namespace {

// An empty name (no context published yet, or a layer without a display name) is nowhere.
bool homeIsNamed(const PillHome& home, const std::string& here) {
    return !here.empty() && PillHome::name(home.menu, home.layer, home.layerTitle) == here;
}

}  // namespace

bool HomeIndex::isHere(const PillHome& home) {
    return homeIsNamed(home, PillLibrary::shared().context().menu);
}

HomeIndex HomeIndex::makeHomeIndex() {
    const std::string here = PillLibrary::shared().context().menu;
    return HomeIndex(ConfigManager::shared().config(),
                     [&here](const PillHome& home) { return homeIsNamed(home, here); });
}

std::vector<HomeIndex::MenuSlice> HomeIndex::allConfigSlices() {
    std::vector<MenuSlice> out;
    for (PillWithHome& entry : pillsWithHomes(ConfigManager::shared().config()))
        out.push_back({PillHome::name(entry.home.menu, entry.home.layer, entry.home.layerTitle),
                       std::move(entry.slice)});
    return out;
}

}  // namespace kestramond
