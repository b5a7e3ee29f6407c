#pragma once

// The layer popover's content: a settings-style form of three sections showing one layer of the
// arranged menu from the popover's model: the title row, the layer's settings (name, key,
// modifier key, start layer) and its deletion with a confirmation when the layer holds pills.
// Every edit goes to the popover's controller; the view holds no state of its own.

#include <string>
#include <vector>

#include "Kestramond/arrange/LayerPopoverController.h"
#include "Kestramond/arrange/LayerPopoverModel.h"
#include "Platform/ui/View.h"

namespace kestramond {

struct LayerPopoverView {
    // Names of the other menus that a layer name may echo.
    static inline const std::vector<std::string> laneNames{"Window", "Apps", "Compass",
                                                           "Control Deck", "Context"};
    static constexpr const char* laneNameWarning =
        "Another menu has this name — it stays a plain name here";

    LayerPopoverModel* model = nullptr;
    LayerPopoverActions actions;

    // The stored name, or "Open Windows" for the launcher menu's unnamed second layer.
    std::string shownName() const;
    // "Option" for "option" and so on; any other key unchanged.
    static std::string focusKeyLabel(const std::string& key);
    // What happens to the layer's pills, and to the keys of later layers when it matters.
    std::string deleteDetail() const;

    platform::ui::View body(platform::ui::Context& ctx) const;
};

}  // namespace kestramond
