#pragma once

// Stand-in for the layer popover until it is built: whether its panel shows, a model whose
// reload answers what a test sets, and a close that hides it; every call recorded
// ("LayerPopoverController.close", "LayerPopoverModel.reload").

#include <optional>

#include "Kestramond/StandInCalls.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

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

    // Present while the popover is open.
    std::optional<Panel> panel;
    LayerPopoverModel model;

    void close() {
        StandInCalls::record("LayerPopoverController.close");
        panel.reset();
    }
};

}  // namespace kestramond
