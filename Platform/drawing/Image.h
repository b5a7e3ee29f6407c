#pragma once

// An image as a value: its size in points and scale, its flags, the system symbol it shows or a
// description of what it shows, the list of what was drawn into it, and, when it was rendered or
// loaded, its pixels: premultiplied ARGB32, shared between copies and never changed.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Platform/drawing/Color.h"
#include "Platform/drawing/Font.h"
#include "Platform/drawing/PixelMemory.h"
#include "Platform/geometry/Rect.h"

namespace platform::drawing {

// Premultiplied ARGB32 pixels, rows top to bottom, one 32-bit word per pixel.
struct Bitmap {
    int width = 0;
    int height = 0;
    PixelWords pixels;

    Bitmap() = default;
    // Transparent: fresh memory, written only where it is drawn.
    Bitmap(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h) {}
    std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
    // The colour of one pixel, un-premultiplied.
    Rgba color(int x, int y) const;
    bool operator==(const Bitmap&) const = default;
};

struct Image {
    // One bitmap of a multi-size image.
    struct Representation {
        int pixelsWide = 0;
        int pixelsHigh = 0;
        std::shared_ptr<const Bitmap> bitmap;
        bool operator==(const Representation&) const = default;
    };
    // Which image object this is: copies share it, a new image never reuses one. Left out of
    // value equality.
    struct Identity {
        std::uint64_t value = next();
        static std::uint64_t next();
        bool operator==(const Identity&) const { return true; }
    };

    // One drawing step into the image, in its own coordinates (origin at the bottom left).
    struct Operation {
        enum class Kind {
            image,  // another image, `content` being its description
            clear,  // the rectangle erased to clear colour, copying rather than blending
            text,   // `content` in `font`, black
        };
        Kind kind = Kind::image;
        Rect rect;
        std::string content;
        Font font;
        bool operator==(const Operation&) const = default;
    };

    Size size;
    double scale = 1;
    // Drawn as a mask that takes the colour of its place (the menu bar's tint).
    bool isTemplate = false;
    std::optional<std::string> symbolName;
    std::string accessibilityDescription;
    std::string description;
    std::vector<Operation> operations;
    std::shared_ptr<const Bitmap> bitmap;
    // Sizes to pick from when drawing; empty for a single-bitmap or vector image.
    std::vector<Representation> representations;
    Identity identity;

    // The system symbol `name`.
    static Image systemSymbol(std::string name, std::string accessibilityDescription) {
        Image image;
        image.description = "symbol " + name;
        image.symbolName = std::move(name);
        image.accessibilityDescription = std::move(accessibilityDescription);
        return image;
    }
    // A new, empty (clear) image.
    static Image blank(Size size, std::string description = "drawn") {
        Image image;
        image.size = size;
        image.description = std::move(description);
        return image;
    }
    // Pixels at `scale`: the size in points is the pixel size over the scale.
    static Image fromBitmap(Bitmap bitmap, double scale, std::string description = "bitmap");
    // A picture file: PNG, or any other kind the image decoders take (ImageFile.h); none when it
    // cannot be read or decoded.
    static std::optional<Image> load(const std::filesystem::path& path, double scale = 1);
    // PNG bytes (a download, a file read whole); none when they do not decode, or when their
    // header declares a side longer than `kMaxPngSide` pixels (a few compressed bytes could
    // otherwise ask for gigabytes).
    static constexpr std::uint32_t kMaxPngSide = 8192;
    static std::optional<Image> fromPngData(std::string_view bytes, double scale = 1,
                                            std::string description = "png");

    void draw(const Image& image, Rect rect) {
        operations.push_back({Operation::Kind::image, rect, image.description, {}});
    }
    void clear(Rect rect) { operations.push_back({Operation::Kind::clear, rect, {}, {}}); }
    void drawText(std::string text, Rect rect, Font font) {
        operations.push_back({Operation::Kind::text, rect, std::move(text), font});
    }

    bool hasPixels() const { return bitmap != nullptr; }
    int pixelWidth() const { return bitmap ? bitmap->width : 0; }
    int pixelHeight() const { return bitmap ? bitmap->height : 0; }
    // Writes the pixels as PNG (creating the folder); false without pixels or on failure.
    bool writePng(const std::filesystem::path& path) const;
    // The pixels as PNG bytes; none without pixels or on failure.
    std::optional<std::string> pngData() const;

    bool operator==(const Image&) const = default;
};

}  // namespace platform::drawing
