#pragma once

// The window server's display streams (the frames of one display, each a shared surface of BGRA
// pixels, handed over as the screen changes) and its screen-refresh notice (the rectangles that
// changed). Each function is looked up by name and may be missing on a system. Any thread.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "Platform/drawing/Image.h"
#include "Platform/geometry/Rect.h"

namespace platform {

class SerialQueue;

class DisplayStreams {
public:
    // The names the functions and keys are looked up by.
    static constexpr std::string_view kCreate = "CGDisplayStreamCreateWithDispatchQueue";
    static constexpr std::string_view kShowCursorKey = "kCGDisplayStreamShowCursor";
    static constexpr std::string_view kMinimumFrameTimeKey = "kCGDisplayStreamMinimumFrameTime";
    static constexpr std::string_view kStart = "CGDisplayStreamStart";
    static constexpr std::string_view kStop = "CGDisplayStreamStop";
    static constexpr std::string_view kRegisterRefresh = "CGRegisterScreenRefreshCallback";

    // One frame's pixels; shared, never changed.
    using Surface = std::shared_ptr<const drawing::Bitmap>;
    // A frame's status (0: a complete frame) and its surface (none for frames without one).
    using FrameHandler = std::function<void(std::int32_t status, Surface surface)>;
    using RefreshCallback = std::function<void(const std::vector<Rect>& rects)>;
    struct Properties {
        bool showCursor = false;
        double minimumFrameTime = 0;
    };
    // A stream: kept alive by its holders.
    struct Stream {
        std::uint32_t display = 0;
        int width = 0;
        int height = 0;
        Properties properties;
        virtual ~Stream() = default;
    };

    virtual ~DisplayStreams() = default;
    static DisplayStreams& shared();
    // Not owned; null goes back to a system without these functions.
    static void install(DisplayStreams* streams);

    virtual bool has(std::string_view name) = 0;
    // A stream of `display` scaled to `width`×`height` whose handler runs on `queue`; null when
    // the system makes none.
    virtual std::shared_ptr<Stream> create(std::uint32_t display, int width, int height,
                                           const Properties& properties, SerialQueue& queue,
                                           FrameHandler handler) = 0;
    // The system's error code; 0 on success.
    virtual std::int32_t start(Stream& stream) = 0;
    virtual std::int32_t stop(Stream& stream) = 0;
    // Registers a callback for changed rectangles (global display points); the system's error
    // code, 0 on success.
    virtual std::int32_t registerScreenRefresh(RefreshCallback callback) = 0;
};

}  // namespace platform
