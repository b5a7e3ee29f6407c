#pragma once

// The app switcher's layers as the ring shows them (the stored apps menu, its second layer the
// running apps, at most eight pills a layer), and the launcher look of one of their pills: a
// pill that is no folder launches its app under the app's name.

#include <optional>
#include <vector>

#include "Kestramond/config/RadialConfig.h"
#include "Kestramond/config/SliceConfig.h"
#include "KestramondCore/model/MenuLayers.h"

namespace kestramond {

struct LauncherPills {
    using Layer = MenuLayer<SliceConfig>;

    static std::vector<Layer> switcherLayers(const RadialConfig& config);
    static void applyLauncherIdentity(SliceConfig& pill, std::optional<int> fixedSlot,
                                      bool fixedEightSlots, bool isFace);
};

}  // namespace kestramond
