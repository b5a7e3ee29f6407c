// The pills the user already has: those on the rings grouped by layer, then the saved and the
// recently edited ones, each listed once.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/config/PillHome.h"
#include "Kestramond/config/RadialConfig.h"
#include "Kestramond/usage/PillLibrary.h"
#include "KestramondCore/model/MenuWalk.h"

namespace kestramond {

std::vector<PillLibrary::InUseGroup> PillLibrary::inUseGroups() {
    // Read in place: nothing here changes it, and a copy of it all cost more than the walk.
    const RadialConfig& config = ConfigManager::shared().config();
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

namespace {

// A hash of what `PillLibrary::sameContent` compares (the steps aside: equal hashes are compared
// in full), so that listing each pill once does not compare every pill with every other.
void knownPillsMix(std::size_t& h, std::size_t v) {
    h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
}
void knownPillsAdd(std::size_t& h, const std::string& s) {
    knownPillsMix(h, std::hash<std::string_view>{}(s));
}
void knownPillsAdd(std::size_t& h, const std::optional<std::string>& s) {
    knownPillsMix(h, s.has_value());
    if (s) knownPillsAdd(h, *s);
}
void knownPillsAdd(std::size_t& h, bool b) {
    knownPillsMix(h, b ? 2 : 1);
}
std::size_t knownPillsHash(const SliceConfig& pill) {
    std::size_t h = 0;
    knownPillsAdd(h, pill.actionType);
    knownPillsAdd(h, pill.label);
    knownPillsAdd(h, pill.icon);
    knownPillsAdd(h, pill.hotkey);
    knownPillsAdd(h, pill.bundleId);
    knownPillsAdd(h, pill.script);
    knownPillsAdd(h, pill.hideLabel);
    return h;
}

}  // namespace

std::vector<PillLibrary::KnownPill> PillLibrary::knownPills() const {
    std::vector<KnownPill> known;
    std::unordered_multimap<std::size_t, std::size_t> byHash;
    const auto offer = [&](const SliceConfig& pill, const std::string& home) {
        if (pill.isFaceless()) return;
        const std::size_t h = knownPillsHash(pill);
        const auto [from, to] = byHash.equal_range(h);
        for (auto it = from; it != to; ++it)
            if (sameContent(known[it->second].slice, pill)) return;
        byHash.emplace(h, known.size());
        known.push_back({pill, home});
    };
    for (const InUseGroup& group : inUseGroups())
        for (const SliceConfig& pill : group.slices) offer(pill, "On " + group.title);
    for (const Entry& entry : entries()) offer(entry.slice, "Saved");
    for (const Entry& entry : history()) offer(entry.slice, "History");
    return known;
}

std::shared_ptr<const std::vector<PillLibrary::KnownPill>> PillLibrary::knownPillsKept() {
    const std::int64_t configGeneration = ConfigManager::shared().generation();
    const int published = publishCount().value();
    if (!knownPillsKept_ || knownPillsKept_->configGeneration != configGeneration ||
        knownPillsKept_->published != published)
        knownPillsKept_ = KnownPillsKept{
            configGeneration, published,
            std::make_shared<const std::vector<KnownPill>>(knownPills())};
    return knownPillsKept_->pills;
}

}  // namespace kestramond
