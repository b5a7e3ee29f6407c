#pragma once

// The display name of one layer of one stored menu, for library rows, deleted-pill records and
// log lines: the layer's `PillHome::name`. Empty for the compass, site keys, unknown keys and a
// context key without a bundle identifier; a menu or a layer id that is gone names layer 1.

#include <string>

#include "KestramondCore/model/LayerRef.h"

namespace kestramond {

struct RadialConfig;

std::string layerDisplayName(const RadialConfig& config, const LayerRef& ref);

}  // namespace kestramond
