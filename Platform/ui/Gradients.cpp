/*
 * Draws an angular gradient in a canvas, scaling the unit-point centre by the size drawn at and
 * turning degrees into radians, so 90 becomes about 1.571.
 */
#include "Platform/ui/Gradients.h"

#include <numbers>
#include <utility>

namespace platform::ui {

View AngularGradient(drawing::Gradient gradient, UnitPoint center, double startAngle) {
    return Canvas([gradient = std::move(gradient), center, startAngle](drawing::GraphicsContext& g,
                                                                       Size size) {
        g.drawAngularGradient(gradient, {size.width * center.x, size.height * center.y},
                              startAngle * std::numbers::pi / 180);
    });
}

}  // namespace platform::ui
