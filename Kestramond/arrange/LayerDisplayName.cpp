/*
 * Looks up the layer's position and stored title, then lets `PillHome::name` compose the text.
 */
#include "Kestramond/arrange/LayerDisplayName.h"

#include "Kestramond/config/PillHome.h"
#include "Kestramond/config/RadialConfig.h"

namespace kestramond {

std::string layerDisplayName(const RadialConfig& config, const LayerRef& ref) {
    const std::optional<PillHome::Menu> menu = PillHome::Menu::of(ref.menu);
    if (!menu) return "";
    int index = 0;
    std::string title;
    if (const auto found = config.menus.find(ref.menu); found != config.menus.end()) {
        // An unknown layer id falls back to index 0; the bounds check below covers an empty layer
        // list.
        index = found->second.index(ref.layerID).value_or(0);
        const auto& layers = found->second.layers;
        if (index >= 0 && static_cast<std::size_t>(index) < layers.size())
            title = layers[static_cast<std::size_t>(index)].name;
    }
    // `index` is zero-based, the number passed on starts at 1.
    return PillHome::name(*menu, index + 1, title);
}

}  // namespace kestramond
