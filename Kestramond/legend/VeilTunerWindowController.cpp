#include "Kestramond/legend/VeilTunerWindowController.h"

#include "Kestramond/legend/VeilTunerBody.h"
#include "Kestramond/windows/EditorPlacement.h"
#include "Kestramond/windows/StationarySpace.h"
#include "Kestramond/windows/ZonePanel.h"
#include "Platform/runtime/ResetHooks.h"
#include "Platform/ui/HostingView.h"

namespace kestramond {

VeilTunerWindowController& VeilTunerWindowController::shared() {
    static VeilTunerWindowController* instance = [] {
        auto* made = new VeilTunerWindowController;
        platform::ResetHooks::add("VeilTunerWindowController", [made] { made->panel_.reset(); });
        return made;
    }();
    return *instance;
}

void VeilTunerWindowController::show(platform::Rect, std::function<void()> onChange) {
    if (!panel_) {
        panel_ = std::make_unique<ZonePanel>(platform::Rect{0, 0, kWidth, kHeight},
                                             platform::StyleMask::nonactivatingPanel,
                                             platform::BackingStore::buffered, false);
        panel_->wantsKey = false;
        panel_->wantsMain = false;
        panel_->setReleasedWhenClosed(false);
        panel_->setOpaque(false);
        panel_->setClearBackground(true);
        panel_->setHasShadow(false);
        panel_->setLevel(102);
        panel_->setCollectionBehavior(0x109);
        panel_->setContentView(std::make_shared<platform::ui::HostingView>(
            platform::ui::View(VeilTunerBody{std::move(onChange)})));
    }
    panel_->setFrame(EditorPlacement::frame({kWidth, kHeight}), true);
    panel_->orderFrontRegardless();
    StationarySpace::pin(panel_.get());
}

bool VeilTunerWindowController::isVisible() const {
    return panel_ && panel_->isVisible();
}

void VeilTunerWindowController::hide() {
    if (panel_ && panel_->isVisible()) panel_->orderOut();
}

}  // namespace kestramond
