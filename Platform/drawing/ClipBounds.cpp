/*
 * Finds the rectangle around a context's clip in user space, by mapping the recorder's
 * device-space box back through cairo or, with no recorder, by asking cairo for the clip extents.
 */
#include "Platform/drawing/ClipBounds.h"

#include <cairo.h>

#include <algorithm>

#include "Platform/drawing/DrawRecorder.h"

namespace platform::drawing {

Rect clipBounds(const GraphicsContext& g) {
    cairo_t* cr = g.cairo();
    if (const DrawRecorder* rec = g.recorder()) {
        // A recording context keeps its clip on the device: back into user space.
        const Rect& box = rec->clipBox();
        if (box.isNull() || box.isEmpty()) return {0, 0, 0, 0};
        // All four corners are mapped, since under a rotation any of them can become the
        // outermost; the result is the box around them and may exceed the clip.
        double xs[4] = {box.minX(), box.maxX(), box.minX(), box.maxX()};
        double ys[4] = {box.minY(), box.minY(), box.maxY(), box.maxY()};
        double x0 = 1e300, y0 = 1e300, x1 = -1e300, y1 = -1e300;
        for (int i = 0; i < 4; ++i) {
            cairo_device_to_user(cr, &xs[i], &ys[i]);
            x0 = std::min(x0, xs[i]);
            x1 = std::max(x1, xs[i]);
            y0 = std::min(y0, ys[i]);
            y1 = std::max(y1, ys[i]);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace platform::drawing
