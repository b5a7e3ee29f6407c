/*
 * Builds the drop outline from one shared shape in a two-layer stack, fill first and stroke
 * second, so the stronger edge lies over the faint fill and both follow the same inset.
 */
#include "Kestramond/view/LandingMarker.h"

#include "Kestramond/view/kit/DT.h"

namespace kestramond {

platform::ui::View LandingMarker::body(platform::ui::Context&) const {
    namespace ui = platform::ui;
    const ui::RoundedRectangle shape{corner, ui::Corners::continuous, inset};
    ui::StrokeStyle line;
    line.lineWidth = 2;
    line.lineCap = platform::drawing::LineCap::butt;
    line.lineJoin = platform::drawing::LineJoin::miter;
    line.miterLimit = 10;
    return ui::ZStack({ui::fill(shape, DT::Landing::tint().opacity(0.1)),
                       ui::strokeBorder(shape, DT::Landing::tint().opacity(0.9), line)})
        .frame(size, size);
}

}  // namespace kestramond
