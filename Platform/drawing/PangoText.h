#pragma once

// Internal to the drawing module: Pango layouts for measuring and drawing text.

#include <cairo.h>
#include <pango/pangocairo.h>

#include <string_view>

#include "Platform/drawing/Font.h"

namespace platform::drawing::detail {

PangoFontDescription* fontDescription(const Font& font);
// A layout of one line of `text` set up for `font` at 72 dpi (points = user units).
PangoLayout* makeLayout(PangoContext* context, std::string_view text, const Font& font,
                        double tracking);
void prepareContext(PangoContext* context);

}  // namespace platform::drawing::detail
