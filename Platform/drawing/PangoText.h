#pragma once

// Internal to the drawing module: Pango layouts for measuring and drawing text, and pixels
// painted through Cairo.

#include <cairo.h>
#include <pango/pangocairo.h>

#include <string_view>
#include <vector>

#include "Platform/drawing/Color.h"
#include "Platform/drawing/Font.h"
#include "Platform/drawing/Image.h"

namespace platform::drawing::detail {

PangoFontDescription* fontDescription(const Font& font);
// A layout of one line of `text` set up for `font` at 72 dpi (points = user units).
PangoLayout* makeLayout(PangoContext* context, std::string_view text, const Font& font,
                        double tracking);
void prepareContext(PangoContext* context);

// A Cairo surface over the bitmap's pixels (not copied); the caller destroys it.
cairo_surface_t* bitmapSurface(const Bitmap& bitmap);
// `tile` repeated without smoothing, one tile pixel a unit of user space over its scale (the
// pattern keeps the pixels' surface).
cairo_pattern_t* tiledPattern(const Image& tile);
// The gradient's colour stops added to a Cairo gradient pattern.
void addGradientStops(cairo_pattern_t* pattern, const std::vector<Color>& colors,
                      const std::vector<double>& locations, ColorScheme scheme);
// The image stretched over `rect` at `alpha`, with the context's operator.
void paintImage(cairo_t* cr, const Image& image, const Rect& rect, double alpha);

}  // namespace platform::drawing::detail
