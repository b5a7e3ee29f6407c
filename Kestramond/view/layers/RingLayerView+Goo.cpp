// The goo band's hooks into the refresh cycle. The goo renderer and physics are not built yet:
// a goo band places nothing and the goo ticks advance nothing.

#include "Kestramond/view/layers/RingLayerView.h"

namespace kestramond {

void RingLayerView::placeGoo(const std::optional<GooFieldPicture>&) {}

void RingLayerView::tickGooFields(double) {}

void RingLayerView::tickGoo(const KestramondContent&, double) {}

}  // namespace kestramond
