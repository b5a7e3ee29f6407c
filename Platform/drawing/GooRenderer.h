#pragma once

// The goo field drawn on the CPU. Each field (the shared bodies, the isolated pill, the fading
// pair, each solo body) is filled into a single-channel coverage raster, blurred with a Gaussian,
// thresholded at one half with a steep ramp so that nearby bodies merge with an anti-aliased rim,
// and composited premultiplied in the ink colour. Holes are then punched, the tint cap and the
// hub disc drawn on top, and the whole field can be faded and defocused. The result is a
// premultiplied ARGB image for the goo layer. Frames finish synchronously: nothing waits.
// Main thread only.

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

    const std::shared_ptr<GooLayer>& layer() const { return layer_; }
    int queued() const { return *queued_; }
    const std::optional<Frame>& lastDrawn() const { return lastDrawn_; }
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

private:
    struct Upload;
    struct FieldTexture;
    struct Draw;

    std::optional<Draw> field(const std::vector<const Path*>& paths, double blur, Rgba colour,
                              const Frame& frame, int pxW, int pxH, int& n);
    Upload* upload(int index, int w, int h);
    FieldTexture& blurredTexture(int index, int w, int h);
    const std::vector<float>& gaussian(double sigma);
    void blurField(const Upload& source, FieldTexture& out, int w, int h, double sigma);
    void drawField(const Draw& draw, std::vector<std::uint32_t>& target, int pxW, int pxH);
    static void punch(const HoleU& hole, std::vector<std::uint32_t>& target, int pxW, int pxH);
    void defocus(std::vector<std::uint32_t>& target, int pxW, int pxH, double sigma);
    void account(double t0) const;

    std::shared_ptr<GooLayer> layer_;
    int frameIndex_ = 0;
    std::array<std::vector<std::unique_ptr<Upload>>, 3> uploads_;
    std::vector<std::unique_ptr<FieldTexture>> blurred_;
    std::vector<std::uint32_t> group_;
    std::vector<std::uint32_t> defocused_;
    std::map<int, std::vector<float>> kernels_;
    std::optional<Frame> lastDrawn_;
    std::shared_ptr<int> queued_ = std::make_shared<int>(0);
    std::vector<FieldU> lastDraws_;
    std::vector<HoleU> lastHoles_;
    std::vector<float> scratch_;
    std::vector<float> line_;
    int drawnFrames_ = 0;
};

}  // namespace platform::drawing
