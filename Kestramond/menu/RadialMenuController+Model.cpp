// The controller's view model: creation and its hover and back-state hooks.

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/view/FrameScratch.h"
#include "Kestramond/view/KestramondModel.h"

namespace kestramond {

namespace {

// The pills a hover change reads, kept between hover changes.
struct ModelHoverRows {};
using ModelHoverRowsScratch = FrameScratch<std::vector<SliceConfig>>;

}  // namespace

KestramondModel& RadialMenuController::ensureModel() {
    if (model) return *model;
    model = std::make_shared<KestramondModel>();
    model->appearance = ConfigManager::shared().config().appearance;
    std::weak_ptr<bool> alive = alive_;
    model->onHoveredSliceChange = [this, alive](std::optional<int> index) {
        if (alive.expired()) return;
        // Both read the same pills, resolved once into kept storage (a hover change made inside
        // this one gets storage of its own).
        ModelHoverRowsScratch::Lease rows(ModelHoverRowsScratch::shared<ModelHoverRows>());
        resolvedSlices(false, *rows);
        hoverSliceSounds(index, *rows);
        handleHoverChange(index, *rows);
    };
    model->onBackStateChange = [this, alive](bool on) {
        if (alive.expired() || !on) return;
        cancelSubmenuHoverTimer();
    };
    handleHoverChange(model->hoveredSlice.peek());
    if (model->isBackState.peek()) cancelSubmenuHoverTimer();
    return *model;
}

}  // namespace kestramond
