#pragma once

// Stand-in for the layer popover until the arrange overlays build it: whether its panel is up and
// where it was anchored, a model whose reload answers what a test sets, and its opens and closes,
// recorded ("LayerPopoverController.present <layer id> <menu key>", "LayerPopoverController.close"
// only when it was up, "LayerPopoverModel.reload"). Main thread.

#include <optional>
#include <string>

#include "Kestramond/StandInCalls.h"
#include "Platform/appkit/Screen.h"
#include "Platform/foundation/Uuid.h"
#include "Platform/geometry/Point.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

class RadialMenuController;

struct LayerPopoverModel {
    // Tests: what the next reloads answer (false: its menu or layer is gone).
    bool reloadAnswer = true;

    bool reload() {
        StandInCalls::record("LayerPopoverModel.reload");
        return reloadAnswer;
    }
};

class LayerPopoverController {
public:
    struct Panel {
        bool visible = false;
    };

    static LayerPopoverController& shared() {
        static LayerPopoverController& instance = *[] {
            auto* made = new LayerPopoverController;
            platform::ResetHooks::add("LayerPopoverController",
                                      [made] { *made = LayerPopoverController{}; });
            return made;
        }();
        return instance;
    }

    void present(const platform::Uuid& layer, const std::string& menuKey, platform::Point at,
                 const std::optional<platform::Screen>&, RadialMenuController&) {
        StandInCalls::record("LayerPopoverController.present " + layer.toString() + " " + menuKey);
        panel = Panel{true};
        anchor = at;
    }
    void close() {
        if (!panel) return;
        StandInCalls::record("LayerPopoverController.close");
        panel.reset();
    }

    // Present while the popover is open.
    std::optional<Panel> panel;
    std::optional<platform::Point> anchor;
    LayerPopoverModel model;
};

}  // namespace kestramond
