#pragma once

// Gradient views: an angular (conic) gradient sweeping its colours once around a centre,
// clockwise from `startAngle` (degrees; 0 points along +x). Like a colour, it fills the space
// it is offered; shape it with `clipShape`.

#include "Platform/drawing/Canvas.h"
#include "Platform/ui/View.h"

namespace platform::ui {

View AngularGradient(drawing::Gradient gradient, UnitPoint center = {}, double startAngle = 0);

}  // namespace platform::ui
