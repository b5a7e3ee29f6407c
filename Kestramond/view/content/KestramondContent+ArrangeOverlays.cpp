// The pieces the ring stack places for arrange mode: a band of this content framed to the
// canvas, and the empty seat box drawn as a view.

#include "Kestramond/view/EmptyBoxChrome.h"
#include "Kestramond/view/content/KestramondContent.h"
#include "Kestramond/view/layers/RingLayerBand.h"
#include "KestramondCore/layout/GooField.h"

namespace kestramond {

namespace ui = platform::ui;
using platform::Point;

ui::View KestramondContent::band(const RingBandSlot& slot) const {
    const double side = canvasSide();
    return ui::View(ui::Representable<RingLayerBand>{{*this, slot}})
        .frame(side, side)
        .allowsHitTesting(false);
}

ui::View KestramondContent::emptySlotGhost(bool, Point at, std::optional<double> size,
                                           std::optional<double> corner, bool pressed) const {
    if (!model) return {};
    const AppearanceConfig look = model->appearance();
    const double side = size.value_or(look.pillSize);
    const GooSilhouette::Edge edge = GooSilhouette::edge(corner.value_or(look.pillCornerRadius),
                                                         side, model->emergence.gooBlur());
    const ui::RoundedRectangle shape{edge.radius, ui::Corners::continuous, edge.inset};
    return ui::View(EmptyBoxChrome<ui::RoundedRectangle>{shape, side, pressed})
        .position(at.x, at.y);
}

}  // namespace kestramond
