#pragma once

// Immediate drawing into pixels: fills and strokes of paths, clips, transforms, transparency
// layers and the blend modes the ring uses, text and symbols. Backed by Cairo and Pango; no
// header of theirs is visible here. Coordinates are points, y down.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/drawing/Color.h"
#include "Platform/drawing/Font.h"
#include "Platform/drawing/Image.h"
#include "Platform/drawing/Path.h"
#include "Platform/geometry/AffineTransform.h"

struct _cairo;          // Cairo's context type
struct _cairo_surface;  // and its surface type

namespace platform::drawing {

class DrawRecorder;
struct DrawRecord;
class DamageRegion;
struct PixelRect;

enum class BlendMode {
    normal,
    destinationOut,
    plusLighter,
    lighten,
    sourceAtop,
    copy,
    destinationIn
};

// Colour stops: one location (0...1, ascending) per colour; no locations spread the colours
// evenly from 0 to 1.
struct Gradient {
    std::vector<Color> colors;
    std::vector<double> locations;
    bool operator==(const Gradient&) const = default;
};

// Whether a gradient drawing goes on past its ends with the end colours (both ways, or not).
enum class GradientExtent { none, extendBoth };

// Filters over a layer of drawing, applied last-added first: the blur, then the alpha threshold
// (a pixel whose alpha lies in min...max becomes the threshold's opaque colour, any other pixel
// transparent).
struct LayerFilters {
    struct AlphaThreshold {
        double min = 0.5;
        double max = 1;
        Color color = Color::black;
    };
    std::optional<AlphaThreshold> threshold;
    double blurRadius = 0;  // points
};

// What a recording context keeps of one drawing call (RecordingContext).
struct DrawCommand {
    enum class Kind { fill, stroke, text, symbol, image };
    struct Shadow {
        Color color;
        double radius = 0;
        Point offset;
    };
    Kind kind = Kind::fill;
    // As the call gave it, in the user space of the call; `transform` takes it to the
    // surface's points.
    Path path;
    AffineTransform transform;
    Color color;
    StrokeStyle stroke;
    // The product of the transparency layers open around the call.
    double opacity = 1;
    // The innermost shadow open around the call.
    std::optional<Shadow> shadow;
    // Text and symbols: what is drawn, in which font, at which top-left corner (text) or rect
    // (symbols and images).
    std::string text;
    Font font;
    Point origin;
    Rect rect;
};

class GraphicsContext {
public:
    ~GraphicsContext();
    GraphicsContext(const GraphicsContext&) = delete;
    GraphicsContext& operator=(const GraphicsContext&) = delete;

    ColorScheme scheme = ColorScheme::light;

    void save();
    void restore();
    void translate(double x, double y);
    void scaleBy(double sx, double sy);
    void rotate(double radians);
    void concat(const AffineTransform& t);
    void clip(const Path& path, FillRule rule = FillRule::nonZero);
    void setBlendMode(BlendMode mode);
    // Whether something put down at alpha 0 leaves every pixel as it was: the blend mode is one
    // that changes only where what it puts down has coverage (not copy or destination-in).
    bool zeroAlphaLeavesPixels() const;

    void fill(const Path& path, const Color& color, FillRule rule = FillRule::nonZero);
    void stroke(const Path& path, const Color& color, const StrokeStyle& style);
    // The same stroke, for a path whose line stays clear of `hollow` (a card's outline around its
    // middle): Cairo composites a line through a mask as large as the path's whole box, so the
    // line is drawn in bands of whole pixels around the hollow instead, each pixel once.
    void stroke(const Path& path, const Color& color, const StrokeStyle& style, const Rect& hollow);
    // Everything drawn until the matching end is composited as one group at `opacity`.
    void beginTransparencyLayer(double opacity = 1);
    void endTransparencyLayer();
    // What `draw` draws, all of it within `bounds`, composited as one group at `opacity`, pixel
    // for pixel as a transparency layer around it would. Where the transform only scales and
    // moves, the group's pixels are kept under `key`, the scale and the fraction of a pixel the
    // group stands at, and put down again by whole pixels: a drawing shown again and again
    // (a mark, a glyph) is rasterized once. `key` must tell apart every drawing `draw` makes.
    void drawKeptGroup(std::uint64_t key, const Rect& bounds, double opacity,
                       const std::function<void(GraphicsContext&)>& draw);
    // What `draw` draws, all of it within `bounds`, drawn apart from the clip and composited as
    // one group at `opacity` through it, as `drawKeptGroup` puts down a group it does not keep:
    // under a clip of curves (a rounded pane) each fill and stroke is otherwise cut by the
    // clip's outline on its own. Where the transform does more than scale and move, a
    // transparency layer. With a `reach` (how far past the clip what `draw` draws still changes
    // what shows through it: a shadow's blur) the group is drawn only that far around the clip,
    // so it is drawn apart at any size; without one, a group larger than a kept one is a
    // transparency layer too.
    void drawGroupCutOnce(const Rect& bounds, double opacity,
                          const std::function<void(GraphicsContext&)>& draw,
                          std::optional<double> reach = std::nullopt);
    // What `draw` draws, all of it within `bounds`, drawn as one picture without the last
    // `scale` the transform took on and put down scaled by it: a drawing shrunk by an amount that
    // changes at every frame (a key cap sinking) lays its text out at one size, instead of
    // loading the font again for each size it passes through. Drawn as it is where the transform
    // does not only scale and move.
    void drawPictureScaled(const Rect& bounds, double scale,
                           const std::function<void(GraphicsContext&)>& draw);
    // Everything drawn until the matching end is filtered as one picture, then drawn.
    void beginFilterLayer(const LayerFilters& filters);
    void endFilterLayer();
    // Everything drawn until the matching end becomes a shadow: its alpha, blurred by `radius`,
    // in `color`, offset, drawn below the content itself.
    void beginShadow(const Color& color, double radius, Point offset);
    void endShadow();

    // One line of text with its top-left corner at `origin`, drawn with Pango.
    void drawText(std::string_view text, const Font& font, const Color& color, Point origin,
                  double tracking = 0);
    // A symbol of the catalogue filling `rect`.
    void drawSymbol(std::string_view name, FontWeight weight, const Color& color, const Rect& rect);
    void drawImage(const Image& image, const Rect& rect, double opacity = 1);
    // Paints the clip with a gradient along the line from `start` to `end`, with the current
    // blend mode.
    void drawLinearGradient(const Gradient& gradient, Point start, Point end,
                            GradientExtent extent = GradientExtent::none);
    // Paints the clip with a gradient between two circles, with the current blend mode.
    void drawRadialGradient(const Gradient& gradient, Point startCenter, double startRadius,
                            Point endCenter, double endRadius,
                            GradientExtent extent = GradientExtent::none);
    // Paints the clip with a gradient swept once around `center`, clockwise (y down) from
    // `startAngle` (radians from +x), with the current blend mode.
    void drawAngularGradient(const Gradient& gradient, Point center, double startAngle = 0);
    // Fills `rect` with `tile` repeated from the origin (one tile pixel per point of the user
    // space at the tile's scale), with the current blend mode.
    void fillTiled(const Image& tile, const Rect& rect);
    // The image's alpha as a mask, filled with `color` (a template image).
    void drawTemplateImage(const Image& image, const Rect& rect, const Color& color);

    struct Impl;
    Impl& impl() { return *impl_; }
    // The Cairo context drawn into (the layer renderer draws through it directly).
    _cairo* cairo() const;
    // While the context records rather than draws (a `RecordingSurface`), where the primitives
    // go; null while it draws pixels.
    DrawRecorder* recorder() const;

private:
    friend class RenderSurface;
    friend class RecordingSurface;
    friend class RecordingContext;
    void record(DrawCommand::Kind kind, const Path* path, const Color& color,
                const StrokeStyle* stroke = nullptr);
    explicit GraphicsContext(std::unique_ptr<Impl> impl);
    // `draw` given a context over `into` with the transform (xx, 0, 0, yy, x0, y0) that shares
    // this one's colour scheme and text context.
    void drawOffscreen(_cairo_surface* into, double xx, double yy, double x0, double y0,
                       const std::function<void(GraphicsContext&)>& draw);
    std::unique_ptr<Impl> impl_;
};

// A transparent pixel surface of a size in points at a scale, with its context.
class RenderSurface {
public:
    RenderSurface(Size size, double scale);
    ~RenderSurface();
    RenderSurface(const RenderSurface&) = delete;
    RenderSurface& operator=(const RenderSurface&) = delete;

    GraphicsContext& context() { return *context_; }
    // The pixels drawn so far.
    Image image(std::string description = "rendered") const;
    // The pixels drawn, handed over without a copy: the surface is spent after it (it draws
    // and shows nothing more).
    Image takeImage(std::string description = "rendered");
    Bitmap bitmap() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // The pixels in place (premultiplied ARGB32, `stride` bytes a row), for reading between
    // drawings.
    const std::uint32_t* pixels() const;
    int stride() const;
    // Every pixel made transparent (0), the memory that held them given back to the system
    // until they are drawn again.
    void clearReleasingMemory();

    // Draws again inside `within` and `corners` (device pixels, see `drawingArea` and
    // `groupCorners`) and keeps the new pixels of `damage` only: what lies outside keeps its
    // pixels, and inside comes out as the same drawing made whole would. `draw` gets the
    // context as a new surface's, the colour scheme light.
    void redraw(const DamageRegion& damage, const DamageRegion& within,
                const std::vector<PixelRect>& corners,
                const std::function<void(GraphicsContext&)>& draw);

private:
    struct Data;
    std::unique_ptr<Data> data_;
    std::unique_ptr<GraphicsContext> context_;
};

// The pixels of the groups (transparency layers, filter layers, shadows, layers' groups) the
// contexts that draw have made so far, each as large as the clip it began in.
std::uint64_t groupPixelsMade();

// A context that draws nothing: it records where each primitive would land on a surface of
// `size` points at `scale`, and what decides its pixels (Damage.h), into `out`.
class RecordingSurface {
public:
    RecordingSurface(Size size, double scale, DrawRecord& out);
    ~RecordingSurface();
    RecordingSurface(const RecordingSurface&) = delete;
    RecordingSurface& operator=(const RecordingSurface&) = delete;

    GraphicsContext& context() { return *context_; }

private:
    struct Data;
    std::unique_ptr<Data> data_;
    std::unique_ptr<GraphicsContext> context_;
};

// A context that keeps every fill, stroke, text, symbol and image drawn into it, with the
// transform, the opacity of the transparency layers and the shadow open around each, so tests
// can read what a drawing routine drew. It draws into a surface of `size` points at scale 1 too.
class RecordingContext {
public:
    explicit RecordingContext(Size size);
    ~RecordingContext();
    RecordingContext(const RecordingContext&) = delete;
    RecordingContext& operator=(const RecordingContext&) = delete;

    GraphicsContext& context();
    const std::vector<DrawCommand>& commands() const { return commands_; }
    void clear() { commands_.clear(); }

private:
    std::unique_ptr<RenderSurface> surface_;
    std::vector<DrawCommand> commands_;
};

// A transparent bitmap of a pixel size, one point per pixel, whose context has its origin at the
// bottom-left corner and y growing upwards, as the system's bitmap contexts have it; the image
// it makes has its rows top to bottom as every image does.
class BitmapContext {
public:
    BitmapContext(int pixelsWide, int pixelsHigh);
    ~BitmapContext();
    BitmapContext(const BitmapContext&) = delete;
    BitmapContext& operator=(const BitmapContext&) = delete;

    GraphicsContext& context();
    int width() const { return width_; }
    int height() const { return height_; }
    Image image(std::string description = "bitmap context") const;

private:
    int width_;
    int height_;
    std::unique_ptr<RenderSurface> surface_;
};

}  // namespace platform::drawing
