#include "Kestramond/session/LauncherPills.h"

#include <string>

#include "Kestramond/actions/OpenApps.h"
#include "Kestramond/config/AppName.h"
#include "KestramondCore/layout/LaneIdentity.h"
#include "KestramondCore/model/MenuStoreKey.h"
#include "KestramondCore/model/OpenAppsLayer.h"

namespace kestramond {

namespace {

constexpr int kLauncherSwitcherPills = 8;

}  // namespace

std::vector<LauncherPills::Layer> LauncherPills::switcherLayers(const RadialConfig& config) {
    const auto stored = config.menus.find(std::string(MenuStoreKey::apps));
    if (stored == config.menus.end()) return {};
    const MenuLayers<SliceConfig>& menu = stored->second;
    std::vector<Layer> layers;
    layers.reserve(menu.layers.size());
    for (std::size_t i = 0; i < menu.layers.size(); ++i) {
        Layer layer = menu.layers[i];
        // The second layer is the running apps, whatever is stored there.
        if (static_cast<int>(i) == OpenAppsLayer::layerIndex) layer.slices = OpenApps::slices();
        if (layer.slices.size() > kLauncherSwitcherPills)
            layer.slices.resize(kLauncherSwitcherPills);
        layer.name = OpenAppsLayer::shownName(layer.name, true, static_cast<int>(i));
        for (std::size_t k = 0; k < layer.slices.size(); ++k)
            applyLauncherIdentity(layer.slices[k], static_cast<int>(k), menu.fixedEightSlots,
                                  false);
        layers.push_back(std::move(layer));
    }
    return layers;
}

void LauncherPills::applyLauncherIdentity(SliceConfig& pill, std::optional<int> fixedSlot,
                                          bool fixedEightSlots, bool isFace) {
    if (!isFace) {
        pill.slot = fixedEightSlots ? (pill.slot ? pill.slot : fixedSlot) : std::nullopt;
        // A folder keeps its own label and icon; anything else launches its app.
        if (pill.actionType != "submenu") {
            pill.actionType = "launch";
            pill.label = pill.bundleId ? AppName::display(*pill.bundleId) : std::string();
            pill.icon.clear();
        }
    }
    LaneIdentity::applyLauncherLook(pill);
}

}  // namespace kestramond
