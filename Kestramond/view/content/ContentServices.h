#pragma once

// What the hub asks of other subsystems: an app's icon (the app icon cache) and the icon of the
// main lane's compass seat (the brand mark until the session knows compass seats).

#include <optional>
#include <string>

#include "Kestramond/actions/AppIconCache.h"
#include "Kestramond/config/RadialConfig.h"
#include "Platform/drawing/Image.h"

namespace kestramond {

struct ContentServices {
    static std::optional<platform::drawing::Image> appIcon(const std::string& bundleId) {
        return AppIconCache::icon(bundleId);
    }
    static std::string mainCompassIcon(const RadialConfig&) { return "kestramond.mark"; }
};

}  // namespace kestramond
