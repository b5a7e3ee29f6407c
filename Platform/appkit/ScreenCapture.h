#pragma once

// The screen capture service: whether this program may capture the screen (asked without a
// prompt), the displays it can capture, and one screenshot of a display. Completions arrive on
// the main queue. Without an installed backend, capture is not permitted and every request
// fails.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Platform/drawing/Image.h"

namespace platform {

struct ShareableDisplay {
    std::uint32_t displayID = 0;
    // Points.
    int width = 0;
    int height = 0;
    bool operator==(const ShareableDisplay&) const = default;
};

struct ShareableContent {
    std::vector<ShareableDisplay> displays;
};

class ScreenCapture {
public:
    using ContentCompletion =
        std::function<void(std::optional<ShareableContent>, std::optional<std::string> error)>;
    using ImageCompletion =
        std::function<void(std::optional<drawing::Image>, std::optional<std::string> error)>;

    virtual ~ScreenCapture() = default;
    // Whether capture is already permitted; never asks the user.
    virtual bool preflightAccess() = 0;
    virtual void shareableContent(bool excludeDesktopWindows, bool onScreenWindowsOnly,
                                  ContentCompletion completion) = 0;
    // One picture of the display, `width` × `height` pixels, with no window left out.
    virtual void captureImage(std::uint32_t displayID, int width, int height, bool showsCursor,
                              ImageCompletion completion) = 0;

    static ScreenCapture& shared();
    // Not owned; null goes back to a system without the service.
    static void install(ScreenCapture* capture);
};

}  // namespace platform
