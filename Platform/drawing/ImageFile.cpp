/*
 * Turns a picture file into an `Image` by reading it once under a size limit, telling its kind
 * from the first bytes and handing it to one decoder for that kind. PNG goes to
 * `Image::fromPngData`; the other decoders are libraries opened at run time through tables of
 * function pointers that the whole process shares. Their functions end in a `Bitmap` of
 * premultiplied pixels, or none, which `Image::fromBitmap` then wraps with the scale and file
 * name. A table is usable only while its `library` is set, so that is tested before any pointer in
 * it is called.
 */
#include "Platform/drawing/ImageFile.h"

#include <cairo.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <libheif/heif.h>
#include <poppler.h>
#include <webp/decode.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "Platform/foundation/Files.h"
#include "Platform/foundation/Url.h"
#include "Platform/runtime/SharedLibrary.h"

namespace platform::drawing {

namespace {

// Files larger than this are not read whole.
constexpr std::uint64_t kImageFileMaxBytes = 64u << 20;

// One premultiplied ARGB32 pixel from straight-alpha channels.
std::uint32_t imageFilePixel(unsigned r, unsigned g, unsigned b, unsigned a) {
    // Adding 127 before the division rounds to the nearest value: 200 at alpha 128 gives (25600 +
    // 127) / 255 = 100. With channels in 0 to 255 the result never exceeds alpha, as premultiplied
    // pixels require, and alpha 255 leaves a channel unchanged.
    const auto times = [a](unsigned c) { return (c * a + 127) / 255; };
    return (a << 24) | (times(r) << 16) | (times(g) << 8) | times(b);
}

// Both limits are inclusive, so the largest bitmap is 8192 by 8192, 256 MiB at four bytes a pixel.
// The parameters are wide so that a PDF's rounded size can be tested before it is narrowed to
// `int`. Sizes that pass also keep `x * 4` and `w * 4` well inside `int`.
bool imageFileFits(long long width, long long height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide;
}

// `other` is no refusal: it sends the file to gdk-pixbuf, which makes its own test of the
// contents.
enum class ImageFileKind { png, webp, heif, pdf, other };

// What the first bytes say the file is.
ImageFileKind imageFileKindOf(std::string_view head) {
    // A `substr` from 0 may come back shorter than asked, and then just compares unequal, so this
    // test needs no length check.
    if (head.substr(0, 8) == "\x89PNG\r\n\x1a\n") return ImageFileKind::png;
    // `substr(8, 4)` throws when the view is shorter than 8 bytes, hence the length test first.
    // Bytes 4 to 7 hold the RIFF length and are passed over.
    if (head.size() >= 12 && head.substr(0, 4) == "RIFF" && head.substr(8, 4) == "WEBP")
        return ImageFileKind::webp;
    if (head.substr(0, 5) == "%PDF-") return ImageFileKind::pdf;
    // An ISO media file whose brand is one of HEIF's.
    if (head.size() >= 12 && head.substr(4, 4) == "ftyp") {
        // This is the major brand, right after the box's size and type; the compatible brands that
        // follow it are not looked at. An `ftyp` file with another brand falls through to `other`.
        const std::string_view brand = head.substr(8, 4);
        for (const char* b : {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1", "avif"})
            if (brand == b) return ImageFileKind::heif;
    }
    return ImageFileKind::other;
}

// ---- The decoders, each opened at the first file that needs it ----

struct ImageFileWebp {
    // Set last, once every pointer below is bound, and it keeps the library loaded for them. When
    // a bind fails it stays null and the opened library is let go, so pointers bound before the
    // failure must not be used.
    std::unique_ptr<SharedLibrary> library;
    // `decltype` takes the signature from the library's header without evaluating the function, so
    // naming it here does not call for linking against it.
    decltype(::WebPGetInfo)* getInfo = nullptr;
    decltype(::WebPDecodeBGRA)* decodeBgra = nullptr;
    decltype(::WebPFree)* free = nullptr;

    static const ImageFileWebp& shared() {
        // A function-local static is initialised once even when several threads arrive together. A
        // failure is kept too: a library that could not be opened is not tried again in this
        // process.
        static const ImageFileWebp& made = *[] {
            auto* d = new ImageFileWebp;  // kept for the life of the process
            std::string why;
            auto opened = SharedLibrary::open("libwebp.so.7", why);
            if (opened && opened->bind(d->getInfo, "WebPGetInfo", why) &&
                opened->bind(d->decodeBgra, "WebPDecodeBGRA", why) &&
                opened->bind(d->free, "WebPFree", why))
                d->library = std::move(opened);
            return d;
        }();
        return made;
    }
};

// Works like the WebP table: all pointers or no `library`. The release functions are bound along
// with the rest, so whatever a decode obtains can also be given back.
struct ImageFileHeif {
    std::unique_ptr<SharedLibrary> library;
    decltype(::heif_init)* init = nullptr;
    decltype(::heif_context_alloc)* contextAlloc = nullptr;
    decltype(::heif_context_free)* contextFree = nullptr;
    decltype(::heif_context_read_from_memory_without_copy)* read = nullptr;
    decltype(::heif_context_get_primary_image_handle)* primary = nullptr;
    decltype(::heif_image_handle_get_width)* width = nullptr;
    decltype(::heif_image_handle_get_height)* height = nullptr;
    decltype(::heif_image_handle_release)* handleRelease = nullptr;
    decltype(::heif_decode_image)* decode = nullptr;
    decltype(::heif_image_get_plane_readonly)* plane = nullptr;
    decltype(::heif_image_get_width)* imageWidth = nullptr;
    decltype(::heif_image_get_height)* imageHeight = nullptr;
    decltype(::heif_image_release)* imageRelease = nullptr;

    static const ImageFileHeif& shared() {
        static const ImageFileHeif& made = *[] {
            auto* d = new ImageFileHeif;  // kept for the life of the process
            std::string why;
            auto opened = SharedLibrary::open("libheif.so.1", why);
            if (opened && opened->bind(d->init, "heif_init", why) &&
                opened->bind(d->contextAlloc, "heif_context_alloc", why) &&
                opened->bind(d->contextFree, "heif_context_free", why) &&
                opened->bind(d->read, "heif_context_read_from_memory_without_copy", why) &&
                opened->bind(d->primary, "heif_context_get_primary_image_handle", why) &&
                opened->bind(d->width, "heif_image_handle_get_width", why) &&
                opened->bind(d->height, "heif_image_handle_get_height", why) &&
                opened->bind(d->handleRelease, "heif_image_handle_release", why) &&
                opened->bind(d->decode, "heif_decode_image", why) &&
                opened->bind(d->plane, "heif_image_get_plane_readonly", why) &&
                opened->bind(d->imageWidth, "heif_image_get_width", why) &&
                opened->bind(d->imageHeight, "heif_image_get_height", why) &&
                opened->bind(d->imageRelease, "heif_image_release", why)) {
                // Its decoder plugins load once, for the life of the process.
                (void)d->init(nullptr);
                d->library = std::move(opened);
            }
            return d;
        }();
        return made;
    }
};

// Covers poppler and the two GLib calls needed to release what it returns. Cairo is not in the
// table, as this file calls it directly.
struct ImageFilePdf {
    std::unique_ptr<SharedLibrary> library;
    decltype(::poppler_document_new_from_file)* open = nullptr;
    decltype(::poppler_document_get_n_pages)* pages = nullptr;
    decltype(::poppler_document_get_page)* page = nullptr;
    decltype(::poppler_page_get_size)* size = nullptr;
    decltype(::poppler_page_render)* render = nullptr;
    decltype(::g_object_unref)* objectUnref = nullptr;
    decltype(::g_error_free)* errorFree = nullptr;

    static const ImageFilePdf& shared() {
        static const ImageFilePdf& made = *[] {
            auto* d = new ImageFilePdf;  // kept for the life of the process
            std::string why;
            auto opened = SharedLibrary::open("libpoppler-glib.so.8", why);
            // GLib's calls come from the library's own dependencies.
            if (opened && opened->bind(d->open, "poppler_document_new_from_file", why) &&
                opened->bind(d->pages, "poppler_document_get_n_pages", why) &&
                opened->bind(d->page, "poppler_document_get_page", why) &&
                opened->bind(d->size, "poppler_page_get_size", why) &&
                opened->bind(d->render, "poppler_page_render", why) &&
                opened->bind(d->objectUnref, "g_object_unref", why) &&
                opened->bind(d->errorFree, "g_error_free", why))
                d->library = std::move(opened);
            return d;
        }();
        return made;
    }
};

// gdk-pixbuf and the GIO libraries under it: the pictures the other decoders do not take.
struct ImageFilePixbuf {
    // Null unless all ten functions were bound, as in the other tables.
    std::unique_ptr<SharedLibrary> library;
    decltype(::gdk_pixbuf_new_from_file)* newFromFile = nullptr;
    decltype(::gdk_pixbuf_get_width)* width = nullptr;
    decltype(::gdk_pixbuf_get_height)* height = nullptr;
    decltype(::gdk_pixbuf_get_rowstride)* rowstride = nullptr;
    decltype(::gdk_pixbuf_get_n_channels)* channels = nullptr;
    decltype(::gdk_pixbuf_get_has_alpha)* hasAlpha = nullptr;
    decltype(::gdk_pixbuf_get_bits_per_sample)* bits = nullptr;
    decltype(::gdk_pixbuf_read_pixels)* pixels = nullptr;
    decltype(::g_object_unref)* objectUnref = nullptr;
    decltype(::g_error_free)* errorFree = nullptr;

    static const ImageFilePixbuf& shared() {
        static const ImageFilePixbuf& made = *[] {
            auto* d = new ImageFilePixbuf;  // kept for the life of the process
            std::string why;
            auto opened = SharedLibrary::open("libgdk_pixbuf-2.0.so.0", why);
            if (opened && opened->bind(d->newFromFile, "gdk_pixbuf_new_from_file", why) &&
                opened->bind(d->width, "gdk_pixbuf_get_width", why) &&
                opened->bind(d->height, "gdk_pixbuf_get_height", why) &&
                opened->bind(d->rowstride, "gdk_pixbuf_get_rowstride", why) &&
                opened->bind(d->channels, "gdk_pixbuf_get_n_channels", why) &&
                opened->bind(d->hasAlpha, "gdk_pixbuf_get_has_alpha", why) &&
                opened->bind(d->bits, "gdk_pixbuf_get_bits_per_sample", why) &&
                opened->bind(d->pixels, "gdk_pixbuf_read_pixels", why) &&
                opened->bind(d->objectUnref, "g_object_unref", why) &&
                opened->bind(d->errorFree, "g_error_free", why))
                d->library = std::move(opened);
            return d;
        }();
        return made;
    }
};

// ---- Each kind ----

std::optional<Bitmap> imageFileWebp(const std::string& bytes) {
    const ImageFileWebp& webp = ImageFileWebp::shared();
    if (!webp.library) return std::nullopt;
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    int w = 0, h = 0;
    // The header alone gives the size, so an oversized picture is refused before the decoder
    // allocates memory for it.
    if (!webp.getInfo(data, bytes.size(), &w, &h) || !imageFileFits(w, h)) return std::nullopt;
    std::uint8_t* decoded = webp.decodeBgra(data, bytes.size(), &w, &h);
    if (!decoded) return std::nullopt;
    Bitmap bitmap(w, h);
    // The decoded rows are packed with no padding, so one index runs over both buffers. The bytes
    // come as blue, green, red, alpha, hence red from `p[2]` and blue from `p[0]`.
    for (std::size_t i = 0; i < bitmap.pixels.size(); ++i) {
        const std::uint8_t* p = decoded + i * 4;
        bitmap.pixels[i] = imageFilePixel(p[2], p[1], p[0], p[3]);
    }
    // The buffer belongs to libwebp and has to go back through its own free function.
    webp.free(decoded);
    return bitmap;
}

// Decodes the primary image of the file. The context reads straight from `bytes` without copying,
// so `bytes` must outlive it; it is freed before this returns.
std::optional<Bitmap> imageFileHeif(const std::string& bytes) {
    const ImageFileHeif& heif = ImageFileHeif::shared();
    if (!heif.library) return std::nullopt;
    heif_context* context = heif.contextAlloc();
    if (!context) return std::nullopt;
    std::optional<Bitmap> bitmap;
    // Both start null so that the releases at the end can tell how far the chain below got.
    heif_image_handle* handle = nullptr;
    heif_image* image = nullptr;
    // The order matters: each step uses what the one before it produced, and `&&` stops at the
    // first failure. The size is tested between getting the handle and decoding, so an oversized
    // picture is never decoded.
    if (heif.read(context, bytes.data(), bytes.size(), nullptr).code == heif_error_Ok &&
        heif.primary(context, &handle).code == heif_error_Ok &&
        imageFileFits(heif.width(handle), heif.height(handle)) &&
        heif.decode(handle, &image, heif_colorspace_RGB, heif_chroma_interleaved_RGBA, nullptr).code ==
            heif_error_Ok) {
        int stride = 0;
        const std::uint8_t* plane = heif.plane(image, heif_channel_interleaved, &stride);
        // The size is read again from the decoded image, since the loop walks this plane and not
        // what the handle declared.
        const int w = heif.imageWidth(image, heif_channel_interleaved);
        const int h = heif.imageHeight(image, heif_channel_interleaved);
        // A row must hold `w` pixels of four bytes. The stride may be larger because of padding,
        // so rows are found by stride and not by width.
        if (plane && imageFileFits(w, h) && stride >= w * 4) {
            Bitmap decoded(w, h);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const std::uint8_t* p = plane + static_cast<std::ptrdiff_t>(y) * stride + x * 4;
                    decoded.pixels[static_cast<std::size_t>(y) * w + x] = imageFilePixel(p[0], p[1], p[2], p[3]);
                }
            bitmap = std::move(decoded);
        }
    }
    // Success and failure both come through here. The image goes first, then the handle, then the
    // context they came from.
    if (image) heif.imageRelease(image);
    if (handle) heif.handleRelease(handle);
    heif.contextFree(context);
    return bitmap;
}

// Draws page 0 into a cairo surface and copies the surface out. Unlike the WebP and HEIF functions
// it takes the path, since poppler opens the document itself.
std::optional<Bitmap> imageFilePdf(const std::filesystem::path& path, double scale) {
    const ImageFilePdf& pdf = ImageFilePdf::shared();
    if (!pdf.library) return std::nullopt;
    std::error_code absoluteError;
    const std::filesystem::path absolute = std::filesystem::absolute(path, absoluteError);
    if (absoluteError) return std::nullopt;
    // Poppler takes a file URI, which needs an absolute path, so a relative one is resolved
    // against the current directory first.
    const std::string uri = url::fileURL(absolute.lexically_normal(), false);
    GError* error = nullptr;
    PopplerDocument* document = pdf.open(uri.c_str(), nullptr, &error);
    // Only the outcome counts here, so the error's text is dropped, but the error object still has
    // to be freed.
    if (error) pdf.errorFree(error);
    if (!document) return std::nullopt;
    std::optional<Bitmap> bitmap;
    // A document without pages gives a null page and so no bitmap; the document is still released
    // below.
    PopplerPage* page = pdf.pages(document) > 0 ? pdf.page(document, 0) : nullptr;
    if (page) {
        double wide = 0, high = 0;
        pdf.size(page, &wide, &high);
        // Whole pixels, to the nearest: a page of 595.28 points at scale 2 is 1190.56, so 1191
        // pixels wide. A page that rounds to zero is refused by the next test, which also keeps
        // the divisions by `wide` and `high` below from meeting zero.
        const long long w = std::llround(wide * scale), h = std::llround(high * scale);
        if (imageFileFits(w, h)) {
            cairo_surface_t* surface =
                cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(w), static_cast<int>(h));
            cairo_t* cr = cairo_create(surface);
            // A page is paper: white where it draws nothing.
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_paint(cr);
            // Scaling by the rounded size over the page size, not by `scale`, makes the page fill
            // the surface exactly. In the 595.28 point example the factor is 1191 / 595.28,
            // slightly over 2.
            cairo_scale(cr, static_cast<double>(w) / wide, static_cast<double>(h) / high);
            pdf.render(page, cr);
            cairo_destroy(cr);
            cairo_surface_flush(surface);
            // Cairo reports a failed creation or drawing through the surface's status, so one test
            // here covers the steps above. The pixels are read only after it passes.
            if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS) {
                Bitmap decoded(static_cast<int>(w), static_cast<int>(h));
                const int stride = cairo_image_surface_get_stride(surface);
                const unsigned char* data = cairo_image_surface_get_data(surface);
                // Cairo's ARGB32 is already premultiplied 32-bit words like `Bitmap`, so rows are
                // copied as they are, without `imageFilePixel`. Copying by row drops any padding
                // in the stride.
                for (int y = 0; y < decoded.height; ++y)
                    std::memcpy(&decoded.pixels[static_cast<std::size_t>(y) * decoded.width],
                                data + static_cast<std::ptrdiff_t>(y) * stride,
                                static_cast<std::size_t>(decoded.width) * 4);
                bitmap = std::move(decoded);
            }
            cairo_surface_destroy(surface);
        }
        pdf.objectUnref(page);
    }
    pdf.objectUnref(document);
    return bitmap;
}

// Lets gdk-pixbuf load the file by path, then converts its RGB or RGBA bytes. The size can be
// tested only after loading, as it is read from the loaded picture.
std::optional<Bitmap> imageFilePixbuf(const std::filesystem::path& path) {
    const ImageFilePixbuf& pixbuf = ImageFilePixbuf::shared();
    if (!pixbuf.library) return std::nullopt;
    GError* error = nullptr;
    GdkPixbuf* image = pixbuf.newFromFile(path.c_str(), &error);
    if (error) pixbuf.errorFree(error);
    if (!image) return std::nullopt;
    std::optional<Bitmap> bitmap;
    const int w = pixbuf.width(image), h = pixbuf.height(image), stride = pixbuf.rowstride(image);
    const int channels = pixbuf.channels(image);
    const bool alpha = pixbuf.hasAlpha(image);
    const std::uint8_t* data = pixbuf.pixels(image);
    // The loop below reads one byte per channel, so other depths are refused. Alpha is the fourth
    // byte, so a picture with alpha needs at least four channels and one without needs three.
    if (data && imageFileFits(w, h) && pixbuf.bits(image) == 8 && channels >= (alpha ? 4 : 3)) {
        Bitmap decoded(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Pixels are `channels` bytes apart and rows `stride` bytes apart, which may
                // include padding. Without alpha the pixel is made opaque with 255.
                const std::uint8_t* p = data + static_cast<std::ptrdiff_t>(y) * stride + x * channels;
                decoded.pixels[static_cast<std::size_t>(y) * w + x] =
                    imageFilePixel(p[0], p[1], p[2], alpha ? p[3] : 255);
            }
        bitmap = std::move(decoded);
    }
    // `data` points into this object, so it is released only after the pixels have been copied.
    pixbuf.objectUnref(image);
    return bitmap;
}

}  // namespace

// Once the kind is known only its own decoder is tried: a damaged WebP or HEIF file gives none and
// is not passed on to gdk-pixbuf.
std::optional<Image> decodeImageFile(const std::filesystem::path& path, double scale) {
    // A PDF's size is multiplied by the scale, so zero or less would leave no pixels to draw.
    if (scale <= 0) scale = 1;
    // Read whole, once, and only a regular file: a FIFO or a device named here is refused at
    // once instead of holding the caller.
    const FileContents file = Files::read(path, kImageFileMaxBytes);
    if (!file.ok()) return std::nullopt;
    // Zero-filled, so a file shorter than 16 bytes, even an empty one, is padded with zeros and
    // matches no signature it does not really hold.
    char head[16] = {};
    std::memcpy(head, file.bytes.data(), std::min(file.bytes.size(), sizeof head));
    const ImageFileKind kind = imageFileKindOf(std::string_view(head, sizeof head));
    const std::string name = path.filename().string();
    // Returns directly, because `fromPngData` already yields a finished `Image`. It has its own
    // limit on the sides; the test here applies this file's limit as well.
    if (kind == ImageFileKind::png) {
        auto image = Image::fromPngData(file.bytes, scale, name);
        if (image && imageFileFits(image->pixelWidth(), image->pixelHeight())) return image;
        return std::nullopt;
    }
    std::optional<Bitmap> bitmap;
    if (kind == ImageFileKind::pdf) {
        // Poppler and gdk-pixbuf read the file again by path. For them the bytes read above serve
        // to tell the kind and to refuse files that are too large or not regular.
        bitmap = imageFilePdf(path, scale);
    } else if (kind == ImageFileKind::webp || kind == ImageFileKind::heif) {
        bitmap =
            kind == ImageFileKind::webp ? imageFileWebp(file.bytes) : imageFileHeif(file.bytes);
    } else {
        bitmap = imageFilePixbuf(path);
    }
    if (!bitmap) return std::nullopt;
    // The size in points is pixels over scale: the 1191 pixel wide PDF page at scale 2 comes out
    // 595.5 points wide, its rounding included.
    return Image::fromBitmap(std::move(*bitmap), scale, name);
}

// Costs as much as loading the picture, and the result is thrown away. It decodes at scale 1, so
// for a PDF the answer concerns the page at its size in points.
bool imageFileOpens(const std::filesystem::path& path) {
    return decodeImageFile(path).has_value();
}

}  // namespace platform::drawing
