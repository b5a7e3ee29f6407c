#pragma once

// Screen capture on a Wayland desktop: a picture of an output through the screencopy protocol
// (`zwlr_screencopy_manager_v1`), copied by the compositor into a buffer of ours, every window
// in it; the displays are the outputs. A capture waits for the compositor with a deadline.
// Without the protocol, capture is not permitted. Main thread.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "Platform/appkit/Screen.h"
#include "Platform/appkit/ScreenCapture.h"
#include "Platform/drawing/Image.h"

namespace platform::wayland {

class Connection;

class ScreenCopy final : public ScreenCapture {
public:
    static constexpr double kCaptureSeconds = 2;

    ScreenCopy(Connection& connection, std::function<std::vector<Screen>()> screens);

    bool preflightAccess() override;
    void shareableContent(bool excludeDesktopWindows, bool onScreenWindowsOnly,
                          ContentCompletion completion) override;
    void captureImage(std::uint32_t displayID, int width, int height, bool showsCursor,
                      ImageCompletion completion) override;

    // The output numbered `displayID` as the compositor shows it now, at its own pixels; none
    // when it cannot be read.
    std::optional<drawing::Image> capture(std::uint32_t displayID, bool showsCursor);

private:
    Connection& connection_;
    std::function<std::vector<Screen>()> screens_;
};

}  // namespace platform::wayland
