#pragma once

// A `Path` handed to cairo, shared by the kit's renderers. Private to the kit: its users never
// see cairo.

#include <cairo.h>

#include "Platform/drawing/Path.h"

namespace platform::drawing {

// Replaces cairo's current path with `path`. Quadratic segments become the equal cubics.
void setCairoPath(cairo_t* cr, const Path& path);

}  // namespace platform::drawing
