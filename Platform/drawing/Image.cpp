#include "Platform/drawing/Image.h"

#include <cairo.h>

#include <atomic>
#include <cstring>
#include <system_error>

namespace platform::drawing {

std::uint64_t Image::Identity::next() {
    static std::atomic<std::uint64_t> counter{0};
    return ++counter;
}


Rgba Bitmap::color(int x, int y) const {
    std::uint32_t p = at(x, y);
    double a = ((p >> 24) & 0xff) / 255.0;
    if (a == 0) return {0, 0, 0, 0};
    return {((p >> 16) & 0xff) / 255.0 / a, ((p >> 8) & 0xff) / 255.0 / a, (p & 0xff) / 255.0 / a,
            a};
}

Image Image::fromBitmap(Bitmap bitmap, double scale, std::string description) {
    Image image;
    image.scale = scale > 0 ? scale : 1;
    image.size = {bitmap.width / image.scale, bitmap.height / image.scale};
    image.description = std::move(description);
    image.bitmap = std::make_shared<const Bitmap>(std::move(bitmap));
    return image;
}

std::optional<Image> Image::load(const std::filesystem::path& path, double scale) {
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return std::nullopt;
    }
    cairo_surface_t* argb = surface;
    if (cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32) {
        int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
        argb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(argb);
        cairo_set_source_surface(cr, surface, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    cairo_surface_flush(argb);
    Bitmap bitmap(cairo_image_surface_get_width(argb), cairo_image_surface_get_height(argb));
    const int stride = cairo_image_surface_get_stride(argb);
    const unsigned char* data = cairo_image_surface_get_data(argb);
    for (int y = 0; y < bitmap.height; ++y)
        std::memcpy(&bitmap.pixels[static_cast<std::size_t>(y) * bitmap.width], data + y * stride,
                    static_cast<std::size_t>(bitmap.width) * 4);
    cairo_surface_destroy(argb);
    return fromBitmap(std::move(bitmap), scale, path.filename().string());
}

bool Image::writePng(const std::filesystem::path& path) const {
    if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0) return false;
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    auto* data =
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(bitmap->pixels.data()));
    cairo_surface_t* surface = cairo_image_surface_create_for_data(
        data, CAIRO_FORMAT_ARGB32, bitmap->width, bitmap->height, bitmap->width * 4);
    bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

}  // namespace platform::drawing
