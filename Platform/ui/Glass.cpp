// The glass material: there is no system glass here, and what lies behind is not known where it
// is drawn, so it is the material's opaque fill for the appearance (text on it stays readable over
// any desktop) under a sheen in the shape, lighter at the top, the glass's tint and a bright rim.

#include "Platform/ui/View.h"

namespace platform::ui {

namespace {

struct GlassSheen {
    Glass glass;
    AnyShape shape;

    void draw(drawing::GraphicsContext& g, Size size) const {
        const Rect r{0, 0, size.width, size.height};
        if (r.isEmpty()) return;
        const bool dark = g.scheme == ColorScheme::dark;
        const bool regular = glass.variant == Glass::Variant::regular;
        const double top = regular ? (dark ? 0.20 : 0.34) : (dark ? 0.10 : 0.16);
        const double bottom = regular ? (dark ? 0.08 : 0.18) : (dark ? 0.03 : 0.05);
        g.save();
        g.clip(shape.path(r));
        g.fill(drawing::Path::rect(r), dark ? Color::rgb(0.12, 0.12, 0.13) : Color::rgb(0.95, 0.95, 0.96));
        drawing::Gradient sheen{{Color::white(1, top), Color::white(1, bottom)}, {0, 1}};
        g.drawLinearGradient(sheen, {0, 0}, {0, size.height});
        if (glass.tintColor) g.fill(drawing::Path::rect(r), *glass.tintColor);
        g.restore();
        drawing::StrokeStyle rim;
        rim.lineWidth = 1;
        g.stroke(shape.inset(0.5).path(r), Color::white(1, dark ? 0.22 : 0.45), rim);
    }
};

}  // namespace

View View::glassEffect(Glass glass, AnyShape shape) const {
    GlassSheen sheen{std::move(glass), std::move(shape)};
    return background(Canvas([sheen](drawing::GraphicsContext& g, Size size) { sheen.draw(g, size); })
                          .allowsHitTesting(false));
}

}  // namespace platform::ui
