/*
 * Makes the effect view once with its fixed material, blending and state, then on updates carries
 * over only the colour scheme of the surrounding views.
 */
#include "Kestramond/view/kit/SidebarVisualEffect.h"

namespace kestramond {

std::shared_ptr<platform::VisualEffectView> SidebarVisualEffect::Effect::makeView(
    platform::ui::RepresentableContext&) const {
    auto view = std::make_shared<platform::VisualEffectView>();
    view->setMaterial(platform::VisualEffectMaterial::sidebar);
    view->setBlendingMode(platform::VisualEffectBlendingMode::behindWindow);
    view->setState(platform::VisualEffectState::active);
    return view;
}

void SidebarVisualEffect::Effect::updateView(platform::VisualEffectView& view,
                                             platform::ui::RepresentableContext& ctx) const {
    const platform::drawing::Appearance wanted{ctx.colorScheme()};
    // Compared first, so an update that leaves the scheme unchanged does not set the appearance
    // again.
    if (view.appearance() != wanted) view.setAppearance(wanted);
}

}  // namespace kestramond
