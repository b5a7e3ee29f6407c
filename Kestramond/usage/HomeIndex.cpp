#include "Kestramond/usage/HomeIndex.h"

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/RadialConfig.h"
#include "Kestramond/usage/LibraryIdentity.h"
#include "Kestramond/usage/PillLibrary.h"
#include "Kestramond/usage/RecommendationEngine.h"

namespace kestramond {

HomeIndex::HomeIndex(const RadialConfig& config,
                     const std::function<bool(const PillHome&)>& isHere) {
    forEachPillWithHome(config, [&](const SliceConfig& pill, const PillHome& home) {
        byID.try_emplace(pill.id, home);
        const auto indexOne = [&](const SliceConfig& candidate) -> std::string {
            std::string identity = libraryIdentity(candidate);
            byIdentity.try_emplace(identity, home);
            if (candidate.script && !candidate.script->empty())
                byScript.try_emplace(*candidate.script, home);
            if (!candidate.hotkey.empty())
                byHotkey.try_emplace(RecommendationEngine::normalized(candidate.hotkey), home);
            return identity;
        };
        std::string identity = indexOne(pill);
        if (pill.altActionBox && !pill.altActionBox->empty()) indexOne(pill.altActionBox->front());
        if (isHere(home)) identitiesHere.insert(std::move(identity));
    });
}

std::optional<PillHome> HomeIndex::home(const SliceConfig& pill) const {
    if (const auto found = byID.find(pill.id); found != byID.end()) return found->second;
    if (const auto found = byIdentity.find(libraryIdentity(pill)); found != byIdentity.end())
        return found->second;
    return std::nullopt;
}

bool HomeIndex::isHere(const PillHome& home) {
    return herePredicate(PillLibrary::shared().context().menu)(home);
}

std::function<bool(const PillHome&)> HomeIndex::herePredicate(std::string here) {
    struct Last {
        PillHome::Menu menu;
        int layer = 0;
        std::string title;
        bool answer = false;
    };
    return [here = std::move(here), last = std::optional<Last>()](const PillHome& home) mutable {
        // An empty name (no context published yet, or a layer without a display name) is nowhere.
        if (here.empty()) return false;
        if (last && last->layer == home.layer && last->menu == home.menu && last->title == home.layerTitle)
            return last->answer;
        last = Last{home.menu, home.layer, home.layerTitle,
                    PillHome::name(home.menu, home.layer, home.layerTitle) == here};
        return last->answer;
    };
}

HomeIndex HomeIndex::makeHomeIndex() {
    return HomeIndex(ConfigManager::shared().config(),
                     herePredicate(PillLibrary::shared().context().menu));
}

std::vector<HomeIndex::MenuSlice> HomeIndex::allConfigSlices() {
    std::vector<MenuSlice> out;
    for (PillWithHome& entry : pillsWithHomes(ConfigManager::shared().config()))
        out.push_back({PillHome::name(entry.home.menu, entry.home.layer, entry.home.layerTitle),
                       std::move(entry.slice)});
    return out;
}

}  // namespace kestramond
