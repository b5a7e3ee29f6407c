#pragma once

// What the hub asks of other subsystems that do not answer it yet: an app's icon (the icon
// cache gives none until it reads icons) and the icon of the main lane's compass seat (the
// brand mark until the session knows compass seats).

#include <optional>
#include <string>

#include "Kestramond/config/RadialConfig.h"
#include "Platform/drawing/Image.h"

namespace kestramond {

struct ContentServices {
    static std::optional<platform::drawing::Image> appIcon(const std::string&) {
        return std::nullopt;
    }
    static std::string mainCompassIcon(const RadialConfig&) { return "kestramond.mark"; }
};

}  // namespace kestramond
