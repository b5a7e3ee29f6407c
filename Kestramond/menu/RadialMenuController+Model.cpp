// The controller's view model: creation, its hover and back-state hooks, and the recorded
// stand-in of the arrange handler.

#include "Kestramond/config/AppPaths.h"
#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/diagnostics/ArrangeStampBus.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/view/KestramondModel.h"

namespace kestramond {

KestramondModel& RadialMenuController::ensureModel() {
    if (model) return *model;
    model = std::make_shared<KestramondModel>();
    model->appearance = ConfigManager::shared().config().appearance;
    std::weak_ptr<bool> alive = alive_;
    model->onHoveredSliceChange = [this, alive](std::optional<int> index) {
        if (alive.expired()) return;
        hoverSliceSounds(index);
        handleHoverChange(index);
    };
    model->onBackStateChange = [this, alive](bool on) {
        if (alive.expired() || !on) return;
        cancelSubmenuHoverTimer();
    };
    handleHoverChange(model->hoveredSlice.peek());
    if (model->isBackState.peek()) cancelSubmenuHoverTimer();
    return *model;
}

void RadialMenuController::arrangeModeChanged(bool on) {
    if (AppPaths::isDevBuild()) ArrangeStampBus::shared().arrangeActive = on;
    StandInCalls::record(std::string("RadialMenuController.arrangeModeChanged ") +
                         (on ? "true" : "false"));
}

}  // namespace kestramond
