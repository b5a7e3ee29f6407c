/*
 * Stretches an image's bitmap to an exact pixel size and hands the result back as a new image or
 * as packed colour bytes. Both entry points go through `resampled`, which checks the input, walks
 * the destination pixels and maps each one back into source coordinates. High quality averages the
 * source area a pixel covers, while the other quality samples bilinearly at its centre. Channels
 * are weighed just as they are stored, alpha in the top byte, and no state is kept between calls.
 */
#include "Platform/drawing/ImageResample.h"

#include <algorithm>
#include <cmath>

namespace platform::drawing {

namespace {

// Weighted channel sums in double. Dividing by the total weight is left to `pixel`, so the weights
// added need not come to one.
struct ResampleSum {
    double a = 0, r = 0, g = 0, b = 0;
    void add(std::uint32_t p, double w) {
        a += w * static_cast<double>(p >> 24 & 0xFF);
        r += w * static_cast<double>(p >> 16 & 0xFF);
        g += w * static_cast<double>(p >> 8 & 0xFF);
        b += w * static_cast<double>(p & 0xFF);
    }
    std::uint32_t pixel(double total) const {
        const auto byte = [total](double v) {
            return static_cast<std::uint32_t>(std::clamp(std::lround(v / total), 0L, 255L));
        };
        return byte(a) << 24 | byte(r) << 16 | byte(g) << 8 | byte(b);
    }
};

// Bilinear: the four source pixels around the destination pixel's centre.
std::uint32_t resampleBilinear(const Bitmap& src, double x, double y) {
    // Pixel centres lie at half coordinates, so taking off 0.5 turns a position into an index: 2.5
    // is exactly pixel 2. The clamp repeats the edge pixels and needs a width of at least 1, which
    // `resampled` checks.
    x = std::clamp(x - 0.5, 0.0, static_cast<double>(src.width - 1));
    y = std::clamp(y - 0.5, 0.0, static_cast<double>(src.height - 1));
    const int x0 = static_cast<int>(x), y0 = static_cast<int>(y);
    const int x1 = std::min(x0 + 1, src.width - 1), y1 = std::min(y0 + 1, src.height - 1);
    const double fx = x - x0, fy = y - y0;
    ResampleSum sum;
    sum.add(src.at(x0, y0), (1 - fx) * (1 - fy));
    sum.add(src.at(x1, y0), fx * (1 - fy));
    sum.add(src.at(x0, y1), (1 - fx) * fy);
    sum.add(src.at(x1, y1), fx * fy);
    return sum.pixel(1);
}

// Area average over the source pixels the destination pixel covers (bilinear when enlarging).
std::uint32_t resampleArea(const Bitmap& src, double x0, double y0, double x1, double y1) {
    if (x1 - x0 <= 1 && y1 - y0 <= 1) return resampleBilinear(src, (x0 + x1) / 2, (y0 + y1) / 2);
    ResampleSum sum;
    double total = 0;
    // Rounded outward to take in partly covered pixels, then cut to the bitmap. A span from 1.5 to
    // 3.5 reads pixels 1 to 3 with weights 0.5, 1 and 0.5.
    const int top = std::max(0, static_cast<int>(std::floor(y0)));
    const int bottom = std::min(src.height, static_cast<int>(std::ceil(y1)));
    const int left = std::max(0, static_cast<int>(std::floor(x0)));
    const int right = std::min(src.width, static_cast<int>(std::ceil(x1)));
    for (int y = top; y < bottom; ++y) {
        const double wy = std::min(y1, y + 1.0) - std::max(y0, static_cast<double>(y));
        for (int x = left; x < right; ++x) {
            const double w = wy * (std::min(x1, x + 1.0) - std::max(x0, static_cast<double>(x)));
            if (w <= 0) continue;
            sum.add(src.at(x, y), w);
            total += w;
        }
    }
    // Dividing by the weight really gathered keeps edge pixels at full strength when part of the
    // span falls outside the bitmap.
    return total > 0 ? sum.pixel(total) : 0;
}

std::optional<Bitmap> resampled(const Image& image, int w, int h, Interpolation quality) {
    if (!image.bitmap || w <= 0 || h <= 0) return std::nullopt;
    const Bitmap& src = *image.bitmap;
    if (src.width <= 0 || src.height <= 0) return std::nullopt;
    Bitmap out(w, h);
    // Source pixels per destination pixel, separate for each axis, so proportions are not kept.
    // From 100 wide to 40, `sx` is 2.5 and column 1 covers 2.5 to 5.
    const double sx = static_cast<double>(src.width) / w;
    const double sy = static_cast<double>(src.height) / h;
    for (int row = 0; row < h; ++row)
        for (int column = 0; column < w; ++column) {
            std::uint32_t& p = out.pixels[static_cast<std::size_t>(row) * w + column];
            if (quality == Interpolation::high)
                p = resampleArea(src, column * sx, row * sy, (column + 1) * sx, (row + 1) * sy);
            else
                p = resampleBilinear(src, (column + 0.5) * sx, (row + 0.5) * sy);
        }
    return out;
}

}  // namespace

std::optional<Image> redrawn(const Image& image, int pixelsWide, int pixelsHigh,
                             Interpolation quality, double scale) {
    auto bitmap = resampled(image, pixelsWide, pixelsHigh, quality);
    if (!bitmap) return std::nullopt;
    return Image::fromBitmap(std::move(*bitmap), scale, image.description + " redrawn");
}

std::optional<std::vector<std::uint8_t>> rgbBytes(const Image& image, int pixelsWide,
                                                  int pixelsHigh, Interpolation quality) {
    auto bitmap = resampled(image, pixelsWide, pixelsHigh, quality);
    if (!bitmap) return std::nullopt;
    std::vector<std::uint8_t> rgb;
    rgb.reserve(bitmap->pixels.size() * 3);
    for (std::uint32_t p : bitmap->pixels) {
        // Alpha is dropped without dividing it out, so translucent pixels come out as if laid over
        // black.
        rgb.push_back(static_cast<std::uint8_t>(p >> 16 & 0xFF));
        rgb.push_back(static_cast<std::uint8_t>(p >> 8 & 0xFF));
        rgb.push_back(static_cast<std::uint8_t>(p & 0xFF));
    }
    return rgb;
}

}  // namespace platform::drawing
