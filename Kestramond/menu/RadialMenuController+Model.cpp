// The controller's view model: creation and its hover and back-state hooks.

#include "Kestramond/config/ConfigManager.h"
#include "Kestramond/cues/RingCues.h"
#include "Kestramond/hand/RingHand.h"
#include "Kestramond/menu/RadialMenuController.h"
#include "Kestramond/session/RingComposition.h"
#include "Kestramond/view/FrameScratch.h"
#include "Kestramond/view/KestramondModel.h"

namespace kestramond {

namespace {

// The pills a hover change reads, kept between hover changes.
struct ModelHoverRows {};
using ModelHoverRowsScratch = FrameScratch<std::vector<SliceConfig>>;

}  // namespace

KestramondModel& RadialMenuController::ensureModel() {
    if (state_.model) return *state_.model;
    state_.model = std::make_shared<KestramondModel>();
    state_.model->appearance = ConfigManager::shared().config().appearance;
    std::weak_ptr<bool> alive = state_.alive;
    state_.model->onHoveredSliceChange = [this, alive](std::optional<int> index) {
        if (alive.expired()) return;
        // Both read the same pills, resolved once into kept storage (a hover change made inside
        // this one gets storage of its own).
        ModelHoverRowsScratch::Lease rows(ModelHoverRowsScratch::shared<ModelHoverRows>());
        ringComposition().resolvedSlices(false, *rows);
        ringCues().hoverSliceSounds(index, *rows);
        ringHand().handleHoverChange(index, *rows);
    };
    state_.model->onBackStateChange = [this, alive](bool on) {
        if (alive.expired() || !on) return;
        ringHand().cancelSubmenuHoverTimer();
    };
    ringHand().handleHoverChange(state_.model->hoveredSlice.peek());
    if (state_.model->isBackState.peek()) ringHand().cancelSubmenuHoverTimer();
    return *state_.model;
}

}  // namespace kestramond
