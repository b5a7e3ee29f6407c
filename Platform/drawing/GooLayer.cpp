/*
 * Gives the goo layer null actions for the properties a frame changes, then takes its geometry and
 * finished images.
 */
#include "Platform/drawing/GooLayer.h"

#include <utility>

namespace platform::drawing {

GooLayer::GooLayer() {
    LayerActions still;
    for (const char* key :
         {"position", "bounds", "anchorPoint", "contents", "contentsScale", "hidden", "opacity"})
        still[key] = LayerAction::null();
    actions = still;
    anchorPoint = Point{0, 0};
    name = "goo";
}

// Each value is compared and counted apart, so one call adds 0 to 3; a changed rect alone adds 1.
void GooLayer::setGeometry(DrawableSize size, double scale, const Rect& rect) {
    if (!(drawableSize_ == size)) {
        drawableSize_ = size;
        ++geometryWrites_;
    }
    if (contentsScale() != scale) {
        contentsScale = scale;
        ++geometryWrites_;
    }
    if (!(frame() == rect)) {
        setFrame(rect);
        ++geometryWrites_;
    }
}

// Unlike the geometry, contents are written on every call, without comparison.
void GooLayer::present(Image image) {
    contents = std::optional<Image>(std::move(image));
}

}  // namespace platform::drawing
