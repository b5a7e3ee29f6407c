#include "Platform/drawing/GooLayer.h"

#include <utility>

namespace platform::drawing {

void GooLayer::setGeometry(DrawableSize size, double scale, const Rect& frame) {
    if (!(drawableSize_ == size)) {
        drawableSize_ = size;
        ++geometryWrites_;
    }
    if (contentsScale_ != scale) {
        contentsScale_ = scale;
        ++geometryWrites_;
    }
    if (!(frame_ == frame)) {
        frame_ = frame;
        ++geometryWrites_;
    }
}

void GooLayer::present(Image image) {
    composite_ = std::move(image);
}

}  // namespace platform::drawing
