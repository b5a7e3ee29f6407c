#pragma once

// Draws layer trees with the values presented at the clock's now: depth first, sublayers
// stable-sorted by z position. Affine transforms go to Cairo; a perspective transform renders
// the subtree offscreen and warps it. Opacity and masks composite as groups; a blur filter
// spreads beyond the bounds; a rasterised layer reuses its bitmap while nothing in it changed.

#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/Image.h"
#include "Platform/drawing/Layer.h"

namespace platform::drawing {

// The layer placed in its superlayer's coordinates (the context's): position, anchor, transform.
void drawLayer(GraphicsContext& g, const Layer& layer);
// The layer's own drawing and its sublayers, with its bounds' origin at the context's origin:
// how a view draws its backing layer.
void drawLayerContent(GraphicsContext& g, const Layer& layer);
// `root` placed by its own geometry into a transparent image of `size` points at `scale`.
Image renderLayer(const Layer& root, Size size, double scale);

// Blurs premultiplied pixels in place, as a Gaussian of deviation `sigmaPixels`: three box
// passes each way over the gamma-encoded values. The bitmap must already hold the margin the
// blur spreads into.
void blurBitmap(Bitmap& bitmap, double sigmaPixels);

}  // namespace platform::drawing
