#pragma once

// What the simulated desktop's screens show: a wallpaper, the menu bar, the other programs'
// windows, and this program's visible windows composited over them in window order, each at its
// alpha, with the picture below each window given to its backdrop layers.

#include "Platform/drawing/Image.h"
#include "Platform/geometry/Rect.h"

namespace platform::sim {

class Desktop;

// The picture of a rect of the global display space (origin at the top left of the primary
// display, y down) at `scale` pixels per point.
drawing::Image screenPicture(const Desktop& desktop, Rect displayRect, double scale);
// The same with `below` (the global display space at one pixel per point, from its top left) in
// place of the simulated screens and the other programs' windows: what this program's windows
// show over another desktop's picture, at one pixel per point. Positions follow the installed
// screens' primary display.
drawing::Image screenPictureOver(const drawing::Bitmap& below, Rect displayRect);

}  // namespace platform::sim
