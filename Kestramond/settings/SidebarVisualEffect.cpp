#include "Kestramond/settings/SidebarVisualEffect.h"

namespace kestramond {

std::shared_ptr<platform::VisualEffectView> SidebarVisualEffect::Effect::makeView(
    platform::ui::RepresentableContext&) const {
    auto view = std::make_shared<platform::VisualEffectView>();
    view->setMaterial(platform::VisualEffectMaterial::sidebar);
    view->setBlendingMode(platform::VisualEffectBlendingMode::behindWindow);
    view->setState(platform::VisualEffectState::active);
    return view;
}

}  // namespace kestramond
