// Reading and editing the menus inside a configuration, by menu key and layer reference. None
// of these saves: callers edit a copy and hand it to the store.

#include "Kestramond/config/ConfigRingKeys.h"
#include "Kestramond/config/RadialConfig.h"
#include "KestramondCore/input/KeyCodeMap.h"
#include "KestramondCore/model/LayerIDs.h"
#include "KestramondCore/model/MenuStoreKey.h"
#include "KestramondCore/model/MenuWalk.h"
#include "KestramondCore/model/PillIDs.h"

namespace kestramond {

namespace {

std::vector<std::string> menuKeys(const radial::Menus& menus) {
    std::vector<std::string> keys;
    keys.reserve(menus.size());
    for (const auto& [key, menu] : menus) keys.push_back(key);
    return MenuWalk::order(keys);
}

// The start layer's position: the layer named by the start id, else the first.
std::optional<std::size_t> startIndex(const MenuLayers<SliceConfig>& menu) {
    if (auto i = menu.index(menu.startLayerID)) return static_cast<std::size_t>(*i);
    // Callers index the layer list with the result, so an empty menu has to give nullopt: 0 would
    // be out of range. With layers A and B, a start id of B gives 1 and an id that matches neither
    // gives 0.
    if (menu.layers.empty()) return std::nullopt;
    return 0;
}

// Where a site list, or the first layer of a menu not created yet, is addressed.
LayerRef firstLayerRef(const std::string& key) {
    return LayerRef{key, LayerIDs::deterministic(key, 0)};
}

}  // namespace

// Site keys are tested first and their layer id is ignored, since a site holds one flat list. The
// result is a copy; nullopt means the site, menu or layer was not found, while an empty list means
// it exists without pills.
std::optional<std::vector<SliceConfig>> RadialConfig::slices(const LayerRef& ref) const {
    if (MenuStoreKey::isSite(ref.menu)) {
        auto site = siteSlices.find(ref.menu);
        if (site == siteSlices.end()) return std::nullopt;
        return site->second;
    }
    auto menu = menus.find(ref.menu);
    if (menu == menus.end()) return std::nullopt;
    auto i = menu->second.index(ref.layerID);
    if (!i) return std::nullopt;
    return menu->second.layers[static_cast<std::size_t>(*i)].slices;
}

std::optional<LayerRef> RadialConfig::startRef(const std::string& menuKey) const {
    auto menu = menus.find(menuKey);
    if (menu == menus.end()) return std::nullopt;
    auto i = startIndex(menu->second);
    if (!i) return std::nullopt;
    // The id comes from the layer found, not from the stored start id, so the reference still
    // resolves when that start id names no layer.
    return LayerRef{menuKey, menu->second.layers[*i].id};
}

std::vector<SliceConfig> RadialConfig::startSlices(const std::string& menuKey) const {
    auto menu = menus.find(menuKey);
    if (menu == menus.end()) return {};
    auto i = startIndex(menu->second);
    if (!i) return {};
    return menu->second.layers[*i].slices;
}

bool RadialConfig::fixedEight(const std::string& menuKey) const {
    auto menu = menus.find(menuKey);
    if (menu == menus.end()) return MenuStoreKey::defaultFixedEight(menuKey);
    return menu->second.fixedEightSlots;
}

// May hand out the address of a layer that does not exist yet, for a ring menu only, and creates
// nothing itself. Passing that reference to setSlices is what makes the menu.
std::optional<LayerRef> RadialConfig::editableStartRef(const std::string& menuKey) const {
    if (auto ref = startRef(menuKey)) return ref;
    if (!MenuStoreKey::ringKind(menuKey)) return std::nullopt;
    return firstLayerRef(menuKey);
}

void RadialConfig::forEachLayer(const LayerVisitor& visitor) const {
    for (const auto& key : menuKeys(menus)) {
        for (const auto& layer : menus.at(key).layers)
            if (visitor(LayerRef{key, layer.id}, layer.slices)) return;
    }
    // A std::map keeps its keys in ascending byte order, the order the sites are walked in.
    for (const auto& [key, pills] : siteSlices)
        if (visitor(firstLayerRef(key), pills)) return;
}

std::unordered_set<platform::Uuid> RadialConfig::takenPillIDs(
    const std::optional<LayerRef>& skipping) const {
    std::unordered_set<platform::Uuid> taken;
    forEachLayer([&](const LayerRef& ref, const std::vector<SliceConfig>& pills) {
        if (skipping && ref == *skipping) return false;
        for (const auto& pill : pills)
            for (const auto& id : PillIDs::all(pill)) taken.insert(id);
        return false;
    });
    return taken;
}

// False covers both a menu that already exists and a key that is no ring menu, so it reports
// whether something was created, not whether the menu is there.
bool RadialConfig::ensureMenu(const std::string& menuKey) {
    if (menus.contains(menuKey) || !MenuStoreKey::ringKind(menuKey)) return false;
    menus[menuKey] = MenuLayers<SliceConfig>::standardFirst(
        {}, "", MenuStoreKey::defaultFixedEight(menuKey), LayerIDs::minter(menuKey));
    return true;
}

bool RadialConfig::setSlices(std::vector<SliceConfig> pills, const LayerRef& ref) {
    if (MenuStoreKey::isSite(ref.menu)) return false;
    // The first-layer reference of a missing menu creates it; any other id does not.
    if (!menus.contains(ref.menu) && ref.layerID == LayerIDs::deterministic(ref.menu, 0))
        ensureMenu(ref.menu);
    auto menu = menus.find(ref.menu);
    if (menu == menus.end()) return false;
    auto i = menu->second.index(ref.layerID);
    if (!i) return false;
    menu->second.layers[static_cast<std::size_t>(*i)].slices = std::move(pills);
    return true;
}

// Replaces an existing ring menu only and does not bring back a removed one; the saved layers are
// normalized on the way in.
bool RadialConfig::restoreMenu(const std::string& menuKey, const MenuLayers<SliceConfig>& saved) {
    auto menu = menus.find(menuKey);
    if (menu == menus.end() || !MenuStoreKey::ringKind(menuKey)) return false;
    menu->second = saved.normalized().menu;
    return true;
}

std::optional<LayerRef> RadialConfig::addLayer(const std::string& menuKey, std::string name,
                                               std::vector<SliceConfig> pills) {
    if (!menus.contains(menuKey)) return std::nullopt;
    // Ids are collected over all menus and sites before the new layer joins, so remint can avoid a
    // clash with pills already stored, as when the caller passes copies of existing pills.
    auto taken = takenPillIDs(std::nullopt);
    PillIDs::remint(pills, taken);
    auto reserved = ConfigRingKeys::reserved(*this);
    // Keys are compared by key code, so two spellings of one key count as the same; a name that
    // does not parse is treated as free.
    auto isReserved = [&reserved](std::string_view key) {
        if (reserved.empty()) return false;
        auto parsed = KeyCodeMap::parse(key);
        return parsed && reserved.contains(parsed->keyCode);
    };
    auto id = menus[menuKey].add(std::move(name), std::move(pills), isReserved);
    return LayerRef{menuKey, id};
}

bool RadialConfig::forEachLayerMutating(const LayerEditor& visitor) {
    bool changed = false;
    for (const auto& key : menuKeys(menus)) {
        auto& layers = menus[key].layers;
        for (auto& layer : layers) {
            // The visitor edits a copy, which allows the comparison below: an untouched list is
            // neither written nor counted as a change.
            std::vector<SliceConfig> copy = layer.slices;
            bool stop = visitor(LayerRef{key, layer.id}, copy);
            if (copy != layer.slices) {
                // Not yet rehomed: parked alternatives should move under the pill now on their
                // seat (the arrange engine's tidy step, not built yet).
                layer.slices = std::move(copy);
                changed = true;
            }
            // Tested after the store, so the edit made by the stopping call is kept. If the
            // visitor changes layer 1 and stops at layer 2 without an edit, layer 1 is stored,
            // later lists are not visited and the result is true.
            if (stop) return changed;
        }
    }
    for (auto& [key, pills] : siteSlices) {
        std::vector<SliceConfig> copy = pills;
        bool stop = visitor(firstLayerRef(key), copy);
        if (copy != pills) {
            pills = std::move(copy);
            changed = true;
        }
        if (stop) return changed;
    }
    return changed;
}

}  // namespace kestramond
