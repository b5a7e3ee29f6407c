#pragma once

// The goo field drawn on the CPU. Each field (the shared bodies, the isolated pill, the fading
// pair, each solo body) is filled into a single-channel coverage raster, blurred with a Gaussian,
// thresholded at one half with a steep ramp so that nearby bodies merge with an anti-aliased rim,
// and composited premultiplied in the ink colour. Holes are then punched, the tint cap and the
// hub disc drawn on top, and the whole field can be faded and defocused. The result is a
// premultiplied ARGB image for the goo layer. Frames finish synchronously: nothing waits.
// A frame redoes only what changed: each blurred field keeps its texels and recomputes those a
// changed path reaches, and a drawable that still holds a recent frame is drawn again only in
// the boxes the frames since changed. Main thread only.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Platform/drawing/GooPicture.h"
#include "Platform/drawing/Image.h"
#include "Platform/geometry/Rect.h"

namespace platform::drawing {

class GooLayer;

class GooRenderer {
public:
    // What the goo band asks to draw.
    struct Frame {
        GooFieldPicture picture;
        Rect extent;   // the content view's region the field covers, points
        Point offset;  // the content view's origin in the goo band view
        double scale = 2;
        Rgba ink;
        std::optional<Rgba> capColour;
        bool neverBlocks = true;
        // `neverBlocks` is not compared.
        bool operator==(const Frame& o) const {
            return picture == o.picture && extent == o.extent && offset == o.offset &&
                   scale == o.scale && ink == o.ink && capColour == o.capColour;
        }
    };

    // One quad of the field stage, in drawable pixels (y down).
    struct FieldU {
        std::array<float, 4> rect{};
        std::array<float, 2> viewport{};
        std::array<float, 2> uvScale{};
        std::array<float, 4> colour{};
        float k = 30;
        float thresholded = 0;
        float opacity = 1;
        float pad = 0;
    };
    struct HoleU {
        std::array<float, 2> c{};
        float r = 0;
        float pad = 0;
        std::array<float, 2> viewport{};
    };

    // Developer timing record, seconds; the waits stay zero here.
    struct Waits {
        int draws = 0;
        double total = 0, totalMax = 0;
        double inFlight = 0, inFlightMax = 0;
        double drawable = 0, drawableMax = 0;
        double scheduled = 0, scheduledMax = 0;
        double fill = 0;
        double since = 0;
        int skipped = 0;
    };

    // What the application lends the renderer: its clock, its developer switch and log, the
    // frame meter's goo cost, and its main queue for the after-presentation bookkeeping.
    struct Hooks {
        std::function<double()> now;                        // media time, seconds
        std::function<bool()> developer;                    // timing report on
        std::function<void(const std::string&)> log;        // one line
        std::function<void(double ms)> account;             // every call but an equal frame
        std::function<void(std::function<void()>)> onMain;  // later, on the main queue
    };
    static Hooks& hooks();

    GooRenderer();
    ~GooRenderer();
    GooRenderer(const GooRenderer&) = delete;
    GooRenderer& operator=(const GooRenderer&) = delete;

    void render(const Frame& frame);
    // Off screen at idle: lets go of the drawables (the one the layer shows too), the group and
    // defocus canvases, the defocus scratch, the blurred fields and the coverage rasters. The next
    // frame computes its fields and draws its drawable whole: the same pixels as without the
    // release.
    void releaseDrawables();

    // Blurred fields are computed on a grid coarser than the drawable (each texel a square of
    // 2, 4 or 8 pixels, keeping the blur's deviation at 3 texels or more) and the threshold is
    // taken on the field upsampled to every pixel: the edge is a smooth iso-line, so the
    // picture is the same to within a step of alpha off its one-pixel rim. Off, the field is
    // computed at the drawable's own density (the parity check draws both ways).
    void setReducedField(bool reduced) { reducedField_ = reduced; }

    const std::shared_ptr<GooLayer>& layer() const { return layer_; }
    int queued() const;
    // The last frame drawn, none once a frame was skipped or found nothing to draw.
    const Frame* lastDrawn() const { return lastValid_ ? &last_ : nullptr; }
    // The field draws of the last drawn frame, in order (field draws, cap, hub-again).
    const std::vector<FieldU>& lastDraws() const { return lastDraws_; }
    const std::vector<HoleU>& lastHoles() const { return lastHoles_; }
    // Drawn frames, for tests: an equal frame does not count.
    int drawnFrames() const { return drawnFrames_; }
    // Blur kernels made so far, by quantised sigma key.
    std::size_t kernelCount() const { return kernels_.size(); }
    bool hasKernel(int key) const { return kernels_.count(key) > 0; }

    static bool hasInk(const GooFieldPicture& picture);
    // A path the field can draw: not empty, its box of points and control points finite and
    // wider than 0.
    static bool drawable(const Path& path);
    // The kernel key of a sigma: sigma × 20 rounded to the nearest whole number.
    static int kernelKey(double sigma);
    static Waits& waits();
    static void noteWaits(double total);
    // Without a device every render only accounts its time (the simulated desktop's switch).
    static void setDeviceAvailable(bool available);
    static bool deviceAvailable();

    // Pixels drawn into, and the box of them that may hold ink (cleared before the next use).
    struct Canvas {
        std::shared_ptr<Bitmap> bitmap;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        std::uint64_t holds = 0;  // the frame it shows (0: none)
        void include(int ax0, int ay0, int ax1, int ay1);
    };

private:
    struct Upload;
    struct FieldTexture;
    struct Draw;
    struct Kernel {
        int reduction = 1;
        std::vector<float> weights;
    };

    bool field(const Path* const* paths, std::size_t count, double blur, Rgba colour,
               const Frame& frame, int pxW, int pxH, int& n, Draw& out);
    Upload* upload(int index, int w, int h);
    // Boxes (x0, y0, x1, y1) of a field's texels that changed, joined where one box costs less
    // to recompute than two: a box's cost is its area grown by `pad` on every side.
    struct Damage {
        int pad = 0;
        int count = 0;
        std::array<std::array<int, 4>, 8> boxes{};
        void add(int x0, int y0, int x1, int y1);
        void clear() { count = 0; }
    };
    // The drawable's pixels in tiles of kTile × kTile, each marked when a frame may have changed
    // it.
    struct Tiles {
        static constexpr int kTile = 16;
        int cols = 0;
        int rows = 0;
        std::vector<unsigned char> on;
        void reset(int pxW, int pxH);
        void mark(int x0, int y0, int x1, int y1);
        // The marked tiles as boxes of pixels (x0, y0, x1, y1): runs along each row of tiles,
        // each joined with a run of the row above that spans the same columns.
        void rects(int pxW, int pxH, std::vector<std::array<int, 4>>& out) const;
    };
    // What a frame changed: everything, or the tiles its fields' changes reach.
    struct FrameDamage {
        std::uint64_t serial = 0;
        bool whole = true;
        bool unblurred = false;  // a field drawn without blur: not followed, all redrawn
        Tiles tiles;
    };
    // What else than the fields' paths the last drawn frame's pixels came from.
    struct Setting {
        bool valid = false;
        Rect extent;
        double scale = 0;
        Rgba ink;
        std::optional<Rgba> capColour;
        std::optional<GooCap> cap;
        std::vector<GooCut> cuts;
        double fade = 1;
        double defocus = 0;
        std::size_t draws = 0;
        std::size_t capDraw = 0;
        std::size_t hubAgainDraw = 0;
    };

    FieldTexture& fieldTexture(int index);
    const std::vector<float>& gaussian(double sigma, int reduction);
    // Recomputes the texels [tx0, tx1) × [ty0, ty1) and as far as their blur reaches; with
    // `track`, marks in `damage_` the tiles whose pixels may change (see `markTiles`).
    void updateField(FieldTexture& field, const Path* const* paths, std::size_t count, int tx0,
                     int ty0, int tx1, int ty1, bool track, float lo, float hi);
    void markTiles(const FieldTexture& field, int xa, int ya, int xb, int yb, float lo, float hi);
    void drawField(const Draw& draw, Canvas& target, const std::array<int, 4>& clip);
    static void punch(const HoleU& hole, Canvas& target, const std::array<int, 4>& clip);
    void defocus(Canvas& target, double sigma);
    Canvas& freshTarget();
    bool sameSetting(const Frame& frame, std::size_t drawCount, std::size_t capDraw,
                     std::size_t hubAgainDraw) const;
    static void prepare(Canvas& canvas, int pxW, int pxH);
    void account(double t0) const;
    // `last_` made equal to the frame, keeping the storage of the paths it held.
    void keepLast(const Frame& frame);

    std::shared_ptr<GooLayer> layer_;
    bool reducedField_ = true;
    int frameIndex_ = 0;
    std::array<std::vector<std::unique_ptr<Upload>>, 3> uploads_;
    std::vector<std::unique_ptr<FieldTexture>> blurred_;
    // The drawables handed to the layer in turn; one still shown or held elsewhere is skipped.
    std::array<Canvas, 3> targets_;
    Canvas group_;
    Canvas defocused_;
    std::vector<float> defocusA_;
    std::vector<float> defocusB_;
    std::map<int, Kernel> kernels_;
    Frame last_;
    bool lastValid_ = false;
    // Paths the last frame's copy dropped, with their storage, for the paths a later one adds.
    std::vector<Path> spareFramePaths_;
    // This renderer's entry in the presentations still queued on the main queue.
    std::uint64_t presentations_ = 0;
    std::vector<FieldU> lastDraws_;
    std::vector<HoleU> lastHoles_;
    std::vector<Draw> draws_;
    std::vector<const Path*> paths_;
    std::vector<const Path*> kept_;
    std::vector<std::array<double, 4>> newBoxes_;
    std::unique_ptr<Upload> patch_;
    FrameDamage damage_;
    Damage changed_;
    std::uint64_t frameSerial_ = 0;
    std::array<FrameDamage, 4> history_{};
    Tiles since_;
    Tiles redraw_;
    std::vector<std::array<int, 4>> clips_;
    Setting setting_;
    std::vector<float> line_;
    std::vector<float> fresh_;
    std::vector<float> zeros_;
    std::vector<float> before_;
    std::vector<float> cellMax_;
    std::vector<float> cellMin_;
    std::vector<int> cellChanged_;
    std::vector<const float*> tapA_;
    std::vector<const float*> tapB_;
    std::vector<float> tapWeights_;
    std::vector<char> usedNear_;
    std::vector<std::array<int, 5>> cellRuns_;
    int drawnFrames_ = 0;
};

}  // namespace platform::drawing
