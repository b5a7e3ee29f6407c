/*
 * Adds the gradient's own properties to the base layer's key lookup, copying and presentation;
 * only the two end points are looked up by key path and sampled in time.
 */
#include "Platform/drawing/GradientLayer.h"

namespace platform::drawing {

LayerValue GradientLayer::subclassValue(std::string_view keyPath) const {
    if (keyPath == "startPoint") return startPoint();
    if (keyPath == "endPoint") return endPoint();
    return std::monostate{};
}

// The cast is unchecked, so `copy` must be a GradientLayer, as `makeEmpty` creates.
void GradientLayer::copyValuesInto(Layer& copy) const {
    Layer::copyValuesInto(copy);
    auto& c = static_cast<GradientLayer&>(copy);
    raw(c.colors) = colors();
    raw(c.locations) = locations();
    raw(c.startPoint) = startPoint();
    raw(c.endPoint) = endPoint();
    raw(c.type) = type();
}

void GradientLayer::presentInto(Layer& copy, double now) const {
    Layer::presentInto(copy, now);
    auto& c = static_cast<GradientLayer&>(copy);
    // Anything but a Point leaves the copy's start point as it was.
    const LayerValue start = presentedLayerValue("startPoint", now);
    if (const auto* p = std::get_if<Point>(&start)) raw(c.startPoint) = *p;
    const LayerValue end = presentedLayerValue("endPoint", now);
    if (const auto* p = std::get_if<Point>(&end)) raw(c.endPoint) = *p;
}

}  // namespace platform::drawing
