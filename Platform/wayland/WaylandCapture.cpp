#include "Platform/wayland/WaylandCapture.h"

#include <wayland-client.h>

#include <cstring>

#include "Platform/appkit/Screen.h"
#include "Platform/drawing/Canvas.h"
#include "Platform/runtime/MainQueue.h"
#include "Platform/wayland/WaylandConnection.h"
#include "Platform/wayland/WaylandShm.h"
#include "wayland/wlr-screencopy-unstable-v1-client.h"

namespace platform::wayland {

namespace {

// One frame of a capture, as its events tell it.
struct CaptureFrame {
    wl_shm* shm = nullptr;
    zwlr_screencopy_frame_v1* frame = nullptr;
    std::unique_ptr<ShmBuffer> buffer;
    std::uint32_t format = 0;
    int width = 0, height = 0, stride = 0;
    bool offered = false;  // a shared-memory buffer was described
    bool copying = false;
    bool inverted = false;
    bool ready = false;
    bool failed = false;
};

void captureCopy(CaptureFrame& f) {
    if (f.copying || !f.offered) return;
    // The formats Cairo reads as they are; any other is not taken.
    if (f.format != WL_SHM_FORMAT_ARGB8888 && f.format != WL_SHM_FORMAT_XRGB8888) {
        f.failed = true;
        return;
    }
    f.buffer = ShmBuffer::make(f.shm, f.width, f.height, f.format, f.stride);
    if (!f.buffer) {
        f.failed = true;
        return;
    }
    zwlr_screencopy_frame_v1_copy(f.frame, f.buffer->buffer());
    f.copying = true;
}

void captureBuffer(void* data, zwlr_screencopy_frame_v1*, std::uint32_t format,
                   std::uint32_t width, std::uint32_t height, std::uint32_t stride) {
    auto& f = *static_cast<CaptureFrame*>(data);
    f.format = format;
    f.width = static_cast<int>(width);
    f.height = static_cast<int>(height);
    f.stride = static_cast<int>(stride);
    f.offered = true;
}
void captureFlags(void* data, zwlr_screencopy_frame_v1*, std::uint32_t flags) {
    static_cast<CaptureFrame*>(data)->inverted = flags & ZWLR_SCREENCOPY_FRAME_V1_FLAGS_Y_INVERT;
}
void captureReady(void* data, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t,
                  std::uint32_t) {
    static_cast<CaptureFrame*>(data)->ready = true;
}
void captureFailed(void* data, zwlr_screencopy_frame_v1*) {
    static_cast<CaptureFrame*>(data)->failed = true;
}
void captureDamage(void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t, std::uint32_t,
                   std::uint32_t) {}
void captureDmabuf(void*, zwlr_screencopy_frame_v1*, std::uint32_t, std::uint32_t,
                   std::uint32_t) {}
void captureBufferDone(void* data, zwlr_screencopy_frame_v1*) {
    captureCopy(*static_cast<CaptureFrame*>(data));
}
const zwlr_screencopy_frame_v1_listener kCaptureFrame = {
    captureBuffer, captureFlags,  captureReady,     captureFailed,
    captureDamage, captureDmabuf, captureBufferDone};

}  // namespace

ScreenCopy::ScreenCopy(Connection& connection, std::function<std::vector<Screen>()> screens)
    : connection_(connection), screens_(std::move(screens)) {}

bool ScreenCopy::preflightAccess() {
    return connection_.screencopy != nullptr;
}

void ScreenCopy::shareableContent(bool, bool, ContentCompletion completion) {
    if (!connection_.screencopy) {
        MainQueue::async([completion] {
            completion(std::nullopt, "the compositor offers no screen copies");
        });
        return;
    }
    ShareableContent content;
    for (const Screen& screen : screens_())
        content.displays.push_back({screen.displayID, static_cast<int>(screen.frame.width()),
                                    static_cast<int>(screen.frame.height())});
    MainQueue::async([completion, content] { completion(content, std::nullopt); });
}

std::optional<drawing::Image> ScreenCopy::capture(std::uint32_t displayID, bool showsCursor) {
    if (!connection_.screencopy) return std::nullopt;
    Output* output = nullptr;
    for (const auto& o : connection_.outputs())
        if (o->name == displayID) output = o.get();
    if (!output) return std::nullopt;
    CaptureFrame f;
    f.shm = connection_.shm;
    f.frame = zwlr_screencopy_manager_v1_capture_output(connection_.screencopy, showsCursor ? 1 : 0,
                                                        output->output);
    zwlr_screencopy_frame_v1_add_listener(f.frame, &kCaptureFrame, &f);
    const bool announcesDone = connection_.boundVersion("zwlr_screencopy_manager_v1") >= 3;
    connection_.dispatchUntil(
        [&] {
            // Before version 3 the description is whole once its one buffer event came.
            if (!announcesDone) captureCopy(f);
            return f.ready || f.failed;
        },
        kCaptureSeconds);
    zwlr_screencopy_frame_v1_destroy(f.frame);
    connection_.flush();
    if (!f.ready || !f.buffer) return std::nullopt;
    drawing::Bitmap pixels(f.width, f.height);
    for (int y = 0; y < f.height; ++y) {
        const int from = f.inverted ? f.height - 1 - y : y;
        const auto* row = reinterpret_cast<const std::uint32_t*>(
            reinterpret_cast<const unsigned char*>(f.buffer->pixels()) +
            static_cast<std::size_t>(from) * f.stride);
        std::uint32_t* out = pixels.pixels.data() + static_cast<std::size_t>(y) * f.width;
        for (int x = 0; x < f.width; ++x)
            out[x] = f.format == WL_SHM_FORMAT_XRGB8888 ? row[x] | 0xFF000000u : row[x];
    }
    return drawing::Image::fromBitmap(std::move(pixels), output->scale, "screen");
}

void ScreenCopy::captureImage(std::uint32_t displayID, int width, int height, bool showsCursor,
                              ImageCompletion completion) {
    std::optional<drawing::Image> image;
    if (width > 0 && height > 0)
        if (auto read = capture(displayID, showsCursor)) {
            if (read->pixelWidth() == width && read->pixelHeight() == height) {
                image = std::move(read);
            } else {
                drawing::RenderSurface scaled(Size(width, height), 1);
                scaled.context().drawImage(*read, Rect(0, 0, width, height));
                image = scaled.image("screen");
            }
        }
    MainQueue::async([completion, image] {
        if (image)
            completion(image, std::nullopt);
        else
            completion(std::nullopt, "the screen could not be read");
    });
}

}  // namespace platform::wayland
