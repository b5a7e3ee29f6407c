#pragma once

// An image drawn over a new RGB bitmap of a given pixel size (alpha premultiplied last, the
// bitmap zeroed first), with the interpolation quality asked for, and the red, green and blue
// bytes of such a bitmap. Any thread.

#include <cstdint>
#include <optional>
#include <vector>

#include "Platform/drawing/Image.h"

namespace platform::drawing {

enum class Interpolation { medium, high };

// The image stretched over `pixelsWide` × `pixelsHigh` pixels, at `scale`; none when the image
// has no pixels or the size is not positive.
std::optional<Image> redrawn(const Image& image, int pixelsWide, int pixelsHigh,
                             Interpolation quality, double scale = 1);
// Three bytes a pixel (red, green, blue, premultiplied), row after row from the top, of the image
// stretched over `pixelsWide` × `pixelsHigh` pixels; none as for `redrawn`.
std::optional<std::vector<std::uint8_t>> rgbBytes(const Image& image, int pixelsWide,
                                                  int pixelsHigh, Interpolation quality);

}  // namespace platform::drawing
