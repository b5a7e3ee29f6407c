#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "KestramondCore/model/LayerRef.h"
#include "KestramondCore/model/MenuLayers.h"

namespace kestramond {

// The scope of a saved menu layout: one layer of one menu, written "menuKey#LAYER-UUID".
struct LayoutScope {
    static constexpr char separator = '#';

    static std::string key(const LayerRef& ref);
    // The text after the last "#" reads as a UUID; what comes before is not examined.
    static bool isLayerScope(std::string_view scope);

    // Rewrites an old menu-level scope ("universal:" and a layer name, "controldeck", "window",
    // "apps", a context key) as the scope of the matching layer: the first layer with the wanted
    // name, else the menu's first layer. A layer scope comes back unchanged.
    template <class Pill, class Compare>
    static std::optional<std::string> migrate(
        std::string_view old, const std::map<std::string, MenuLayers<Pill>, Compare>& menus) {
        if (isLayerScope(old)) return std::string(old);
        auto target = readOld(old);
        if (!target) return std::nullopt;
        auto menu = menus.find(target->menuKey);
        if (menu == menus.end() || menu->second.layers.empty()) return std::nullopt;
        const auto& layers = menu->second.layers;
        platform::Uuid id = layers.front().id;
        if (target->wantedName) {
            for (const auto& l : layers) {
                if (l.name == *target->wantedName) {
                    id = l.id;
                    break;
                }
            }
        }
        return key(LayerRef{target->menuKey, id});
    }

private:
    struct OldTarget {
        std::string menuKey;
        std::optional<std::string> wantedName;
    };
    static std::optional<OldTarget> readOld(std::string_view old);
};

}  // namespace kestramond
