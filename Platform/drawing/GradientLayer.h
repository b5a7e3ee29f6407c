#pragma once

// A layer that fills its bounds with a gradient of colours: axial (along the line from the start
// point to the end point) or radial (an ellipse centred on the start point whose radii reach the
// end point along each axis, so it stays round on screen when the end point is set per axis).
// Points are unit coordinates of the bounds with (0, 0) at the bottom-left corner and (1, 1) at
// the top right, as the system's gradient layers have them on the desktop (the rest of a layer's
// geometry is y-down). Past either end the end colours continue.

#include <memory>
#include <optional>
#include <vector>

#include "Platform/drawing/Layer.h"

namespace platform::drawing {

enum class GradientType { axial, radial };

class GradientLayer : public Layer {
public:
    GradientLayer() { setDrawKind(LayerDrawKind::gradient); }
    static std::shared_ptr<GradientLayer> make() { return std::make_shared<GradientLayer>(); }

    LayerProperty<std::vector<Color>> colors{*this, LayerKey::colors};
    // One per colour, 0...1, ascending; none spreads the colours evenly.
    LayerProperty<std::optional<std::vector<double>>> locations{*this, LayerKey::locations};
    LayerProperty<Point> startPoint{*this, LayerKey::startPoint, Point{0.5, 0}};
    LayerProperty<Point> endPoint{*this, LayerKey::endPoint, Point{0.5, 1}};
    LayerProperty<GradientType> type{*this, LayerKey::gradientType, GradientType::axial};

    std::string className() const override { return "CAGradientLayer"; }
    LayerValue subclassValue(std::string_view keyPath) const override;

protected:
    std::shared_ptr<Layer> makeEmpty() const override { return std::make_shared<GradientLayer>(); }
    void copyValuesInto(Layer& copy) const override;
    void presentInto(Layer& copy, double now) const override;
};

}  // namespace platform::drawing
