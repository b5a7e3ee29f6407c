#include "Kestramond/menu/RadialMenuController.h"

#include "Kestramond/config/ConfigManager.h"
#include "Platform/runtime/ResetHooks.h"

namespace kestramond {

namespace {

RadialMenuController*& sharedController() {
    static RadialMenuController* controller = [] {
        platform::ResetHooks::add("RadialMenuController.shared",
                                  [] { RadialMenuController::setShared(nullptr); });
        return nullptr;
    }();
    return controller;
}

}  // namespace

RadialMenuController* RadialMenuController::shared() {
    return sharedController();
}

void RadialMenuController::setShared(RadialMenuController* controller) {
    sharedController() = controller;
}

std::vector<SliceConfig> RadialMenuController::laneSlices(const LayerRef& ref) {
    calls_.push_back(Call{"laneSlices", ref.menu, 0});
    return ConfigManager::shared().config().slices(ref).value_or(std::vector<SliceConfig>{});
}

void RadialMenuController::writeLaneSlices(const LayerRef& ref, std::vector<SliceConfig> pills) {
    calls_.push_back(Call{"writeLaneSlices", ref.menu, pills.size()});
    RadialConfig copy = ConfigManager::shared().config();
    if (!copy.setSlices(std::move(pills), ref)) return;
    ConfigManager::shared().save(std::move(copy));
}

void RadialMenuController::refreshAfterPresetInstall(const std::string& bundleId) {
    calls_.push_back(Call{"refreshAfterPresetInstall", bundleId, 0});
}

}  // namespace kestramond
