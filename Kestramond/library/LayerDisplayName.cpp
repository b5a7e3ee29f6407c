#include "Kestramond/library/LayerDisplayName.h"

#include "Kestramond/actions/AppName.h"
#include "Kestramond/config/RadialConfig.h"
#include "KestramondCore/model/MenuStoreKey.h"

namespace kestramond {

namespace {

std::string layerDisplayMenuName(const std::string& key) {
    if (std::optional<std::string> app = MenuStoreKey::bundleId(key)) return AppName::display(*app);
    if (key == MenuStoreKey::universal) return "Universal";
    if (key == MenuStoreKey::window) return "Window";
    if (key == MenuStoreKey::apps) return "Apps";
    if (key == MenuStoreKey::deck) return "Control Deck";
    return key;
}

}  // namespace

std::optional<std::string> layerDisplayName(const RadialConfig& config, const LayerRef& ref) {
    const auto menu = config.menus.find(ref.menu);
    if (menu == config.menus.end()) return std::nullopt;
    const auto& layers = menu->second.layers;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        if (layers[i].id != ref.layerID) continue;
        const std::string name = layerDisplayMenuName(ref.menu);
        if (!layers[i].name.empty()) return name + " · " + layers[i].name;
        if (layers.size() > 1) return name + " · Layer " + std::to_string(i + 1);
        return name;
    }
    return std::nullopt;
}

}  // namespace kestramond
