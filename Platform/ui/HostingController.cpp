#include "Platform/ui/HostingController.h"

#include <utility>

namespace platform::ui {

HostingController::HostingController(View root, Bridging bridging)
    : host_(std::make_shared<HostingView>(std::move(root))), bridging_(bridging) {
    HostingView::ChromeBridging chrome;
    chrome.title = bridging.title;
    chrome.toolbar = bridging.toolbars;
    chrome.toolbarWhenSceneAllows = true;
    host_->setChromeBridging(chrome);
    host_->environment().set<DismissAction>([] {});
}

void HostingController::setRootView(View root) {
    host_->setRootView(std::move(root));
}

Size HostingController::fittingSize() {
    host_->updateNow();
    return host_->fittingSize();
}

}  // namespace platform::ui
