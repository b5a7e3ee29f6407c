/*
 * Builds a layer-backed blur view with rounded corners and later applies changes of radius and
 * visibility to it. makeView() sets up material, layer and tuning; updateView() writes only what
 * differs from the view's current state.
 */
#include "Kestramond/view/kit/CardGlass.h"

#include "Kestramond/log/AppPaths.h"
#include "Kestramond/log/DebugLog.h"
#include "Kestramond/log/LogPrintf.h"
#include "Platform/drawing/Transaction.h"

namespace kestramond {

std::shared_ptr<TunedBackdropView> CardGlass::makeView(platform::ui::RepresentableContext&) const {
    if (AppPaths::isDevBuild())
        DebugLog::write([this] {
            return logText("[GLASS-BORN] radius=%.1f blur=%.0f shown=%s", radius, blur,
                           shown ? "true" : "false");
        });
    auto view = std::make_shared<TunedBackdropView>();
    view->setMaterial(platform::VisualEffectMaterial::fullScreenUI);
    view->setBlendingMode(platform::VisualEffectBlendingMode::behindWindow);
    view->setState(platform::VisualEffectState::active);
    // The layer is used unchecked just below, so it has to be requested first.
    view->setWantsLayer(true);
    {
        platform::drawing::Transaction t;
        // Without this, Core Animation could animate the corner change implicitly.
        platform::drawing::Transaction::setDisableActions(true);
        view->layer()->cornerRadius = radius;
        view->layer()->cornerCurve = platform::drawing::Corners::continuous;
        view->layer()->masksToBounds = true;
    }
    // The last argument depends on the blur: 1 passes 1, while 1.5 passes 0.5.
    view->tune(blur, saturation, blur > 1 ? 0.5 : 1);
    return view;
}

void CardGlass::updateView(TunedBackdropView& view, platform::ui::RepresentableContext&) const {
    if (view.layer() && view.layer()->cornerRadius() != radius) {
        platform::drawing::Transaction t;
        platform::drawing::Transaction::setDisableActions(true);
        view.layer()->cornerRadius = radius;
    }
    // Hidden and shown are opposites, so equal values mean the view is out of step.
    if (view.isHidden() == shown) view.setHidden(!shown);
}

}  // namespace kestramond
