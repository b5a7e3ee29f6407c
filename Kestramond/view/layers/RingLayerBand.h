#pragma once

// What the content view puts into its view tree for one band: the content and the band's slot,
// hosted as a `RingLayerView`. Not equatable, so every evaluation of its parent updates it.
//
//     platform::ui::Representable<RingLayerBand>{{content, RingBandSlot::petals()}}

#include <memory>

#include "Kestramond/view/content/KestramondContent.h"
#include "Kestramond/view/layers/RingBandSlot.h"
#include "Kestramond/view/layers/RingLayerView.h"
#include "Platform/ui/Representable.h"

namespace kestramond {

struct RingLayerBand {
    KestramondContent content;
    RingBandSlot slot;

    std::shared_ptr<RingLayerView> makeView(platform::ui::RepresentableContext& context) const;
    void updateView(RingLayerView& view, platform::ui::RepresentableContext& context) const;
};

}  // namespace kestramond
