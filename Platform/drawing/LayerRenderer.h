#pragma once

// Draws layer trees with the values presented at the clock's now: depth first, sublayers
// stable-sorted by z position. Affine transforms go to Cairo; a perspective transform renders
// the subtree offscreen and warps it. Opacity and masks composite as groups; a blur filter
// spreads beyond the bounds; a rasterised layer reuses its bitmap while nothing in it changed.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "Platform/drawing/Canvas.h"
#include "Platform/drawing/Image.h"
#include "Platform/drawing/Layer.h"

namespace platform::drawing {

// The layer placed in its superlayer's coordinates (the context's): position, anchor, transform.
void drawLayer(GraphicsContext& g, const Layer& layer);
// The layer's own drawing and its sublayers, with its bounds' origin at the context's origin:
// how a view draws its backing layer.
void drawLayerContent(GraphicsContext& g, const Layer& layer);
// The view tree's drawing of a layer-backed view: `body` (the view's own drawing and its
// subviews) as one group, with the layer's presented opacity (times `alpha`) and mask applied
// once to the whole group, as a layer's opacity and mask apply to its sublayers; the layer's
// own drawing inside skips them. Nothing when the layer is hidden. Without a layer, `alpha`
// alone.
void drawWithLayerEffects(GraphicsContext& g, const Layer* layer, double alpha,
                          const std::function<void()>& body);

// `tile` repeated over `rect` (in the body's coordinates of `drawWithLayerEffects`), one tile
// pixel to `pointsPerPixel` points, with the layer's effects as that draws them: without a mask,
// or with one lone axial gradient running up or down under a transform that only moves and
// scales, the tile painted at an alpha (band by band of rows), no group. False, drawing
// nothing, where that does not apply (other masks and transforms, a recorder).
bool drawTiledWithLayerEffects(GraphicsContext& g, const Layer* layer, double alpha,
                               const Image& tile, const Rect& rect, double pointsPerPixel);

// The view tree's drawing of a backdrop view (`drawWithLayerEffects` with its layer): without a
// mask, or with one lone axial gradient running up or down under a transform that only moves
// and scales, a layer holding nothing but one backdrop on whole pixels has its blur put down
// with each row at the fade's alpha, no group. False, drawing nothing, where that does not
// apply (other masks, layers or transforms, a recorder).
bool drawBackdropWithLayerEffects(GraphicsContext& g, const Layer* layer, double alpha);

// The view tree's drawing of a layer-backed view's subviews (`draw`, in the view's coordinates)
// through the layer's sublayer transform, as sublayers are; `draw` alone without a layer or for
// the identity.
void drawThroughSublayerTransform(GraphicsContext& g, const Layer* layer,
                                  const std::function<void(GraphicsContext&)>& draw);

// `root` placed by its own geometry into a transparent image of `size` points at `scale`.
Image renderLayer(const Layer& root, Size size, double scale);

// What `draw` paints (in coordinates covering `extent`) mapped through `transform` (its z = 0
// plane, with the perspective divide) into `g`, at `opacity`: rendered offscreen at the device
// scale, then warped by the inverse homography with bilinear sampling. Views' 3-D rotations use it.
void drawTransformed(GraphicsContext& g, const Rect& extent, const Transform3D& transform,
                     double opacity, const std::function<void(GraphicsContext&)>& draw);

// What `draw` paints (in coordinates covering `extent`), rendered offscreen at the device scale,
// blurred as a Gaussian of deviation `radius` points and drawn back; nothing outside `extent`.
void drawBlurred(GraphicsContext& g, const Rect& extent, double radius,
                 const std::function<void(GraphicsContext&)>& draw);

// Draws `draw` offscreen over `extent` and back with every colour moved toward its grey
// (Rec. 709 luma) by `amount` (0 … 1).
void drawDesaturated(GraphicsContext& g, const Rect& extent, double amount,
                     const std::function<void(GraphicsContext&)>& draw);

// Fills `out` (whose top-left pixel is device pixel (x0, y0)) by sampling `src` bilinearly at
// `deviceToSource` of each pixel centre (a 3x3 homography on row vectors [x y 1]); what falls
// outside `src` stays clear.
void warpBitmap(const Bitmap& src, const std::array<double, 9>& deviceToSource, int x0, int y0,
                Bitmap& out);

// Subtrees drawn afresh for rasterised layers so far (a cached bitmap counts nothing).
std::uint64_t layerRasterizations();

// The bytes held between drawings: buffers for offscreen drawing that is not kept, and the last
// filtered backdrop. `releaseLayerScratch` lets go of them (those in use stay); the next drawing
// makes them again, with the same pixels. Main thread.
std::size_t layerScratchBytes();
void releaseLayerScratch();

// Off, every backdrop filters its own cells again instead of cropping a copy of its still
// picture filtered whole: a test draws the same frames that way to compare them with.
void setBackdropCrops(bool on);
// Off, a faded layer's group is as large as the clip, as Cairo makes it, instead of cut to where
// the layer draws: a test draws the same layers that way to compare them with.
void setLayerGroupCuts(bool on);

// Blurs premultiplied pixels in place, as a Gaussian of deviation `sigmaPixels`: three box
// passes each way over the gamma-encoded values. The bitmap must already hold the margin the
// blur spreads into.
void blurBitmap(Bitmap& bitmap, double sigmaPixels);

namespace detail {
// Paints the current source through `mask`'s alpha blurred by a Gaussian of `sigmaPixels`, the
// mask's top-left pixel at device pixel (x, y). The mask must hold the margin the blur spreads
// into (three deviations).
void paintThroughBlurredMask(_cairo* cr, Bitmap& mask, double x, double y, double sigmaPixels);
// The margin, in pixels, a blur of `sigmaPixels` spreads into.
int blurredMaskMargin(double sigmaPixels);
// A shadow of blur radius `radius` (points) as a Gaussian deviation in device pixels: the
// shadow fades out about one radius past its shape.
double shadowSigma(_cairo* cr, double radius);
}  // namespace detail

}  // namespace platform::drawing
