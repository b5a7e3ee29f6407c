#pragma once

// The name the library and the logs give a layer of a stored menu: the menu's own name (Universal,
// Window, Apps, Control Deck or the app's name), then the layer's title when it has one, or its
// number when the menu has several layers. None when the menu or the layer is not stored.

#include <optional>
#include <string>

#include "KestramondCore/model/LayerRef.h"

namespace kestramond {

struct RadialConfig;

std::optional<std::string> layerDisplayName(const RadialConfig& config, const LayerRef& ref);

}  // namespace kestramond
