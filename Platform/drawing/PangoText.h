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
// A map from the device to a picture brought to steps Cairo's 16.16 fixed point holds exactly
// (an even step for the scale, so that half-pixel centres land exactly too). Sampled through
// it, each device pixel reads the picture alike wherever the surface drawn on starts (a group
// begun at another corner) and whatever clip cuts the drawing: Cairo corrects no rounding
// around the centre of what it draws.
cairo_matrix_t exactPictureMap(const cairo_matrix_t& deviceToPicture);
// `cairo_push_group`, its pixels counted (`groupPixelsMade`).
void pushGroup(cairo_t* cr);
// Called inside a group, before an operator that clears where its source is clear (in, out,
// destination in, destination atop) paints through the clip the group was pushed with: lifts
// that clip. Cairo 1.16 paints such an operator through a clip of several boxes with fractional
// edges wrongly: it clears the gaps between the boxes and writes one row of its coverage mask
// past the mask's end (on the stack for small areas, where it smashes the caller's frame).
// Nothing of a group outside the clip it was pushed with is ever shown, so the same pixels show.
void liftGroupClipForClearingOperator(cairo_t* cr);
// The image stretched over `rect` at `alpha`, with the context's operator.
void paintImage(cairo_t* cr, const Image& image, const Rect& rect, double alpha);

}  // namespace platform::drawing::detail
