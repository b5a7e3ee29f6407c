#include "Platform/drawing/Image.h"

#include <cairo.h>
#include <png.h>

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "Platform/drawing/ImageFile.h"
#include "Platform/foundation/Files.h"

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

namespace {

// The pixels of a decoded PNG surface (taken over and destroyed); none when it failed.
std::optional<Bitmap> imageBitmapOf(cairo_surface_t* surface) {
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
    return bitmap;
}

struct ImagePngReader {
    std::string_view bytes;
    std::size_t at = 0;
};

cairo_status_t imageReadPng(void* closure, unsigned char* data, unsigned int length) {
    auto* reader = static_cast<ImagePngReader*>(closure);
    if (reader->bytes.size() - reader->at < length) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, reader->bytes.data() + reader->at, length);
    reader->at += length;
    return CAIRO_STATUS_SUCCESS;
}

cairo_status_t imageWritePng(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

// A surface over the image's pixels (which it does not own); null without pixels.
cairo_surface_t* imageSurfaceOver(const Bitmap* bitmap) {
    if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0) return nullptr;
    auto* data =
        reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(bitmap->pixels.data()));
    return cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, bitmap->width,
                                               bitmap->height, bitmap->width * 4);
}

void imagePngWarning(png_structp, png_const_charp) {}

// The rows of a PNG file; false when libpng gave up (its errors jump back here).
bool imagePngRows(png_structp png, png_infop info, const Bitmap& bitmap, bool opaque,
                  unsigned char* row) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(bitmap.width),
                 static_cast<png_uint_32>(bitmap.height), 8,
                 opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, 3);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    const std::uint32_t* pixel = bitmap.pixels.data();
    for (int y = 0; y < bitmap.height; ++y) {
        unsigned char* out = row;
        for (int x = 0; x < bitmap.width; ++x, ++pixel) {
            // Un-premultiplied, rounded as cairo rounds it.
            const std::uint32_t p = *pixel, a = p >> 24;
            std::uint32_t r = (p >> 16) & 0xff, g = (p >> 8) & 0xff, b = p & 0xff;
            if (a == 0) {
                r = g = b = 0;
            } else if (a != 0xff) {
                r = (r * 255 + a / 2) / a;
                g = (g * 255 + a / 2) / a;
                b = (b * 255 + a / 2) / a;
            }
            *out++ = static_cast<unsigned char>(r);
            *out++ = static_cast<unsigned char>(g);
            *out++ = static_cast<unsigned char>(b);
            if (!opaque) *out++ = static_cast<unsigned char>(a);
        }
        png_write_row(png, row);
    }
    png_write_end(png, nullptr);
    return true;
}

// A PNG file of the pixels: RGB when every pixel is opaque, else un-premultiplied RGBA, as cairo
// writes them, but compressed at level 3 with no row filter, about three times as fast as cairo's
// default (every filter tried, level 6) for files about a quarter larger: snapshots, caches and
// diagnostics' pictures are written far more often than they are sent anywhere.
bool imageWritePngFile(const Bitmap& bitmap, const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool opaque = std::all_of(bitmap.pixels.begin(), bitmap.pixels.end(),
                                    [](std::uint32_t p) { return (p >> 24) == 0xff; });
    std::vector<unsigned char> row(static_cast<std::size_t>(bitmap.width) * (opaque ? 3 : 4));
    png_structp png =
        png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, imagePngWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (info) {
        png_init_io(png, file);
        ok = imagePngRows(png, info, bitmap, opaque, row.data());
    }
    png_destroy_write_struct(&png, &info);
    if (std::fclose(file) != 0) ok = false;
    return ok;
}

}  // namespace

std::optional<Image> Image::load(const std::filesystem::path& path, double scale) {
    // Read whole, once, and only a regular file within the read limit: a FIFO or a device named
    // here is refused at once instead of holding the caller.
    const FileContents file = Files::read(path);
    if (!file.ok()) return std::nullopt;
    // Not a PNG file: the other decoders may take it (a broken PNG stays refused).
    if (!file.bytes.starts_with("\x89PNG\r\n\x1a\n")) return decodeImageFile(path, scale);
    return fromPngData(file.bytes, scale, path.filename().string());
}

std::optional<Image> Image::fromPngData(std::string_view bytes, double scale,
                                        std::string description) {
    // The signature, then the header chunk: length, "IHDR", width and height (big-endian).
    if (bytes.size() < 24 || bytes.substr(0, 8) != "\x89PNG\r\n\x1a\n" ||
        bytes.substr(12, 4) != "IHDR")
        return std::nullopt;
    const auto side = [&](std::size_t at) {
        std::uint32_t value = 0;
        for (std::size_t i = 0; i < 4; ++i)
            value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
        return value;
    };
    if (side(16) > kMaxPngSide || side(20) > kMaxPngSide) return std::nullopt;
    ImagePngReader reader{bytes};
    auto bitmap = imageBitmapOf(cairo_image_surface_create_from_png_stream(imageReadPng, &reader));
    if (!bitmap) return std::nullopt;
    return fromBitmap(std::move(*bitmap), scale, std::move(description));
}

bool Image::writePng(const std::filesystem::path& path) const {
    if (!bitmap || bitmap->width <= 0 || bitmap->height <= 0) return false;
    std::error_code ec;
    if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path(), ec);
    return imageWritePngFile(*bitmap, path);
}

std::optional<std::string> Image::pngData() const {
    cairo_surface_t* surface = imageSurfaceOver(bitmap.get());
    if (!surface) return std::nullopt;
    std::string bytes;
    const bool ok =
        cairo_surface_write_to_png_stream(surface, imageWritePng, &bytes) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok) return std::nullopt;
    return bytes;
}

}  // namespace platform::drawing
