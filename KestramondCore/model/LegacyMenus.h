#pragma once

// The move of menus stored before layers existed (separate top-level lists for the universal
// layers, the per-app context pills, the app switcher and the control deck) into layered menus.
// It never fails: what it moves, merges, rebuilds or drops becomes a note for the log, and the
// census beside it lets the caller decide whether to adopt the result. Pills are never changed,
// re-identified or reordered; key orders are sorted and layer ids are name-based, so the same
// input always gives the same menus.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "KestramondCore/model/LayerIDs.h"
#include "KestramondCore/model/LayersCensus.h"
#include "KestramondCore/model/MenuLayers.h"
#include "KestramondCore/model/MenuStoreKey.h"
#include "Platform/foundation/Uuid.h"

namespace kestramond {

// One layer of the old layer list.
template <class Pill>
struct LegacyLayer {
    std::string name;  // the layers named as the input's `windowLayerName` were the window ring
    std::optional<std::string> appBundleId;  // the app it was bound to (or whose context it was)
    bool isContextual = false;
    bool fixedEightSlots = false;
    std::vector<Pill> slices;
};

// Everything the old file held about menus, as the decoder hands it over.
template <class Pill>
struct LegacyInput {
    std::vector<LegacyLayer<Pill>> layers;
    std::map<std::string, std::vector<Pill>> contextual;  // bundle id (or site key) → pills
    std::map<std::string, bool> contextualFixedEight;
    bool contextualFixedEightDefault = true;  // for a bundle id missing from the map
    std::vector<Pill> switcherSlices;
    std::vector<Pill> pinsRebuild;  // launcher pills rebuilt from pinned apps
    bool switcherFixedEight = false;
    std::optional<std::vector<Pill>> controlDeckSlices;  // absent: the file had no deck
    std::vector<Pill> factoryDeck;                       // the built-in deck, for an absent one
    std::string windowLayerName = "Window";
};

template <class Pill>
struct LegacyMigration {
    MenuDictionary<Pill> menus;
    std::map<std::string, std::vector<Pill>> sites;  // keys containing "@", unchanged
    std::vector<std::string> notes;
    LayersCensus census;
    // Menu key → the position (always 0) of a layer filled with pills made during the move;
    // the census leaves it out.
    std::map<std::string, int> mintedLayers;
};

namespace detail {
// The migration's note texts, byte for byte.
struct LegacyNotes {
    static std::string binding(std::string_view layer, std::string_view bundleId);
    static std::string universalFlag(std::string_view layer, bool layerFlag, bool menuFlag);
    static std::string emptyContextual(std::string_view layer);
    static std::string contextualToApp(std::string_view layer, std::size_t pills,
                                       std::string_view bundleId);
    static std::string contextualToUniversal(std::string_view layer, std::size_t pills);
    static std::string windowFlag(bool layerFlag, bool menuFlag);
    static std::string windowCount(std::size_t extraLayers);
    static std::string appsRebuilt(std::size_t pins);
    static std::string factoryDeck(std::size_t pills);
    static std::string created(std::string_view key, std::size_t pills);
    static std::string duplicates(std::size_t ids);
};
}  // namespace detail

struct LegacyMenus {
    template <class Pill>
    using Ids = std::function<std::vector<platform::Uuid>(const Pill&)>;
    template <class Pill>
    using Seed = std::function<std::vector<Pill>(std::string_view)>;

    // `ids` lists every pill id of one pill's tree; `seedFixed` gives the pills a newly created
    // fixed menu starts with.
    template <class Pill>
    static LegacyMigration<Pill> migrate(const LegacyInput<Pill>& input,
                                         const std::type_identity_t<Ids<Pill>>& ids,
                                         const std::type_identity_t<Seed<Pill>>& seedFixed) {
        using Named = typename MenuLayers<Pill>::NamedSlices;
        using Notes = detail::LegacyNotes;
        LegacyMigration<Pill> out;
        const auto& layers = input.layers;

        // Universal candidates and their order: "Play" leads, "Work" follows, then the rest.
        std::vector<std::size_t> candidates;
        for (std::size_t i = 0; i < layers.size(); ++i)
            if (!layers[i].isContextual && layers[i].name != input.windowLayerName)
                candidates.push_back(i);
        std::vector<std::size_t> order;
        if (!candidates.empty()) {
            auto named = [&](std::string_view name, std::optional<std::size_t> except) {
                for (auto c : candidates)
                    if (c != except && layers[c].name == name) return std::optional(c);
                return std::optional<std::size_t>();
            };
            std::size_t home = named("Play", std::nullopt).value_or(candidates.front());
            order.push_back(home);
            std::optional<std::size_t> second = named("Work", home);
            if (!second)
                for (auto c : candidates)
                    if (c != home) {
                        second = c;
                        break;
                    }
            if (second) order.push_back(*second);
            for (auto c : candidates)
                if (c != home && c != second) order.push_back(c);
        }

        for (auto i : order)
            if (const auto& bid = layers[i].appBundleId; bid && !bid->empty())
                out.notes.push_back(Notes::binding(layers[i].name, *bid));
        bool universalFlag = order.empty() ? true : layers[order.front()].fixedEightSlots;
        for (auto i : order)
            if (layers[i].fixedEightSlots != universalFlag)
                out.notes.push_back(
                    Notes::universalFlag(layers[i].name, layers[i].fixedEightSlots, universalFlag));
        std::vector<Named> universal;
        for (auto i : order) universal.push_back({layers[i].name, layers[i].slices});

        // Stored contextual layers become extra layers of their app's context menu, or extra
        // universal layers when they name no usable app.
        std::map<std::string, std::vector<Named>> extras;
        for (const auto& l : layers) {
            if (!l.isContextual) continue;
            if (l.slices.empty()) {
                out.notes.push_back(Notes::emptyContextual(l.name));
            } else if (l.appBundleId && !l.appBundleId->empty() &&
                       l.appBundleId->find('@') == std::string::npos) {
                extras[*l.appBundleId].push_back({l.name, l.slices});
                out.notes.push_back(
                    Notes::contextualToApp(l.name, l.slices.size(), *l.appBundleId));
            } else {
                universal.push_back({l.name, l.slices});
                out.notes.push_back(Notes::contextualToUniversal(l.name, l.slices.size()));
            }
        }
        if (!universal.empty())
            out.menus[std::string(MenuStoreKey::universal)] =
                build<Pill>(MenuStoreKey::universal, std::move(universal), universalFlag);

        // Window ring: the layers named as the window layer, the first one's flag for the menu.
        std::vector<std::size_t> windows;
        for (std::size_t i = 0; i < layers.size(); ++i)
            if (!layers[i].isContextual && layers[i].name == input.windowLayerName)
                windows.push_back(i);
        if (!windows.empty()) {
            bool windowFlag = layers[windows.front()].fixedEightSlots;
            for (std::size_t w = 1; w < windows.size(); ++w)
                if (layers[windows[w]].fixedEightSlots != windowFlag)
                    out.notes.push_back(
                        Notes::windowFlag(layers[windows[w]].fixedEightSlots, windowFlag));
            if (windows.size() >= 2) out.notes.push_back(Notes::windowCount(windows.size() - 1));
            std::vector<Named> entries;
            for (auto i : windows) entries.push_back({layers[i].name, layers[i].slices});
            out.menus[std::string(MenuStoreKey::window)] =
                build<Pill>(MenuStoreKey::window, std::move(entries), windowFlag);
        }

        // App switcher: its own pills, else the pills rebuilt from pinned apps (minted).
        const std::string appsKey(MenuStoreKey::apps);
        if (!input.switcherSlices.empty()) {
            out.menus[appsKey] =
                build<Pill>(appsKey, {{"", input.switcherSlices}}, input.switcherFixedEight);
        } else if (!input.pinsRebuild.empty()) {
            out.menus[appsKey] =
                build<Pill>(appsKey, {{"", input.pinsRebuild}}, input.switcherFixedEight);
            out.mintedLayers[appsKey] = 0;
            out.notes.push_back(Notes::appsRebuilt(input.pinsRebuild.size()));
        }

        // Control deck, never fixed eight: a present list (even empty) moves; an absent one
        // becomes the factory deck (minted).
        const std::string deckKey(MenuStoreKey::deck);
        if (input.controlDeckSlices) {
            out.menus[deckKey] = build<Pill>(deckKey, {{"", *input.controlDeckSlices}}, false);
        } else {
            out.menus[deckKey] = build<Pill>(deckKey, {{"", input.factoryDeck}}, false);
            out.mintedLayers[deckKey] = 0;
            out.notes.push_back(Notes::factoryDeck(input.factoryDeck.size()));
        }

        // Context menus and site lists, keys ascending.
        auto contextFlag = [&](const std::string& bundleId) {
            auto it = input.contextualFixedEight.find(bundleId);
            return it == input.contextualFixedEight.end() ? input.contextualFixedEightDefault
                                                          : it->second;
        };
        for (const auto& [key, pills] : input.contextual) {
            if (MenuStoreKey::isSite(key)) {
                out.sites[key] = pills;
                continue;
            }
            std::vector<Named> entries{{"", pills}};
            if (auto it = extras.find(key); it != extras.end()) {
                for (auto& e : it->second) entries.push_back(std::move(e));
                extras.erase(it);
            }
            std::string menuKey = MenuStoreKey::context(key);
            out.menus[menuKey] = build<Pill>(menuKey, std::move(entries), contextFlag(key));
        }
        // Contextual layers of apps that had no context pills: an empty first layer before them.
        for (auto& [bundleId, extraLayers] : extras) {
            std::vector<Named> entries{{"", {}}};
            for (auto& e : extraLayers) entries.push_back(std::move(e));
            std::string menuKey = MenuStoreKey::context(bundleId);
            out.menus[menuKey] = build<Pill>(menuKey, std::move(entries), contextFlag(bundleId));
        }

        // Whatever fixed menu is still missing is created from its seed.
        std::vector<std::string> missingFixed;
        for (auto key : MenuStoreKey::fixed)
            if (!out.menus.count(std::string(key))) missingFixed.emplace_back(key);
        for (auto& note : ensureFixedMenus<Pill>(out.menus, seedFixed))
            out.notes.push_back(std::move(note));
        for (const auto& key : missingFixed)
            if (!out.menus.at(key).layers.front().slices.empty()) out.mintedLayers[key] = 0;

        // Census: the old input against the migrated menus and sites, minted layers left out.
        auto append = [&](std::vector<platform::Uuid>& to, const std::vector<Pill>& pills) {
            for (const auto& p : pills) {
                auto tree = ids(p);
                to.insert(to.end(), tree.begin(), tree.end());
            }
        };
        for (const auto& l : layers) append(out.census.before, l.slices);
        for (const auto& [key, pills] : input.contextual) append(out.census.before, pills);
        append(out.census.before, input.switcherSlices);
        if (input.controlDeckSlices) append(out.census.before, *input.controlDeckSlices);
        for (const auto& [key, menu] : out.menus) {
            auto minted = out.mintedLayers.find(key);
            for (std::size_t p = 0; p < menu.layers.size(); ++p)
                if (minted == out.mintedLayers.end() ||
                    static_cast<std::size_t>(minted->second) != p)
                    append(out.census.after, menu.layers[p].slices);
        }
        for (const auto& [key, pills] : out.sites) append(out.census.after, pills);

        if (auto dups = out.census.duplicatesBefore(); !dups.empty())
            out.notes.push_back(Notes::duplicates(dups.size()));
        return out;
    }

    // Creates each of the four fixed menus that is missing (four layers, the seed on layer 1,
    // name-based ids); menus that exist are left as they are. One note per created menu.
    template <class Pill>
    static std::vector<std::string> ensureFixedMenus(MenuDictionary<Pill>& menus,
                                                     const std::type_identity_t<Seed<Pill>>& seed) {
        std::vector<std::string> notes;
        for (auto key : MenuStoreKey::fixed) {
            std::string k(key);
            if (menus.count(k)) continue;
            std::vector<Pill> pills = seed(key);
            std::size_t count = pills.size();
            menus[k] = MenuLayers<Pill>::standardFirst(
                std::move(pills), "", MenuStoreKey::defaultFixedEight(key), LayerIDs::minter(key));
            notes.push_back(detail::LegacyNotes::created(key, count));
        }
        return notes;
    }

private:
    template <class Pill>
    static MenuLayers<Pill> build(std::string_view key,
                                  std::vector<typename MenuLayers<Pill>::NamedSlices> entries,
                                  bool fixedEightSlots) {
        return MenuLayers<Pill>::standard(std::move(entries), fixedEightSlots,
                                          LayerIDs::minter(key));
    }
};

}  // namespace kestramond
