#include "Platform/drawing/CairoPath.h"

namespace platform::drawing {

void setCairoPath(cairo_t* cr, const Path& path) {
    cairo_new_path(cr);
    for (const Path::Element& e : path.elements()) {
        switch (e.kind) {
            case Path::Element::Kind::move:
                cairo_move_to(cr, e.p[0].x, e.p[0].y);
                break;
            case Path::Element::Kind::line:
                cairo_line_to(cr, e.p[0].x, e.p[0].y);
                break;
            case Path::Element::Kind::quad: {
                // With no current point the curve starts at its own end, as cairo's would.
                double x0 = e.p[1].x, y0 = e.p[1].y;
                if (cairo_has_current_point(cr)) cairo_get_current_point(cr, &x0, &y0);
                const Point c = e.p[0];
                const Point to = e.p[1];
                cairo_curve_to(cr, x0 + 2.0 / 3 * (c.x - x0), y0 + 2.0 / 3 * (c.y - y0),
                               to.x + 2.0 / 3 * (c.x - to.x), to.y + 2.0 / 3 * (c.y - to.y), to.x,
                               to.y);
                break;
            }
            case Path::Element::Kind::cubic:
                cairo_curve_to(cr, e.p[0].x, e.p[0].y, e.p[1].x, e.p[1].y, e.p[2].x, e.p[2].y);
                break;
            case Path::Element::Kind::close:
                cairo_close_path(cr);
                break;
        }
    }
}

}  // namespace platform::drawing
