#pragma once

// Stand-in for the layer popover until the arrange overlays are built: whether it is up, and its
// opens and closes, recorded ("LayerPopoverController.present <layer id> <menu key>",
// "LayerPopoverController.close" only when it was up). Main thread.

#include <optional>
#include <string>

#include "Kestramond/StandInCalls.h"
#include "Platform/appkit/Screen.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

class RadialMenuController;

class LayerPopoverController {
public:
    static LayerPopoverController& shared() {
        static LayerPopoverController& instance = *[] {
            auto* made = new LayerPopoverController;
            platform::ResetHooks::add("LayerPopoverController", [made] {
                made->open = false;
                made->anchor.reset();
            });
            return made;
        }();
        return instance;
    }

    void present(const platform::Uuid& layer, const std::string& menuKey, platform::Point at,
                 const std::optional<platform::Screen>&, RadialMenuController&) {
        StandInCalls::record("LayerPopoverController.present " + layer.toString() + " " + menuKey);
        open = true;
        anchor = at;
    }
    void close() {
        if (!open) return;
        StandInCalls::record("LayerPopoverController.close");
        open = false;
    }

    bool open = false;
    std::optional<platform::Point> anchor;
};

}  // namespace kestramond
