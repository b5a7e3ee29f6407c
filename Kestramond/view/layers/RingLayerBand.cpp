/*
 * Builds the view for a band and refreshes it in place; content, slot and colour scheme are set
 * before the view is marked dirty, because an offscreen copy may be applied in the same call.
 */
#include "Kestramond/view/layers/RingLayerBand.h"

#include "Platform/runtime/Clock.h"

namespace kestramond {

std::shared_ptr<RingLayerView> RingLayerBand::makeView(platform::ui::RepresentableContext&) const {
    auto view = std::make_shared<RingLayerView>(slot);
    view->setContent(content);
    return view;
}

void RingLayerBand::updateView(RingLayerView& view,
                               platform::ui::RepresentableContext& context) const {
    view.setContent(content);
    if (!(view.slot == slot)) view.slot = slot;
    view.scheme = context.colorScheme();
    // An update with animations disabled leaves the last easing time alone.
    if (!context.disablesAnimations())
        RingLayerView::lastEasingUpdate = platform::Clock::shared().mediaTime();
    view.dirty("markDirty");
    // An offscreen copy has no frame clock behind it: it is drawn at once.
    if (content.model && content.model->isOffscreenCopy && view.window()) view.apply();
}

}  // namespace kestramond
