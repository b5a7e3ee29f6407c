#pragma once

// The window server's list of on-screen windows, this program's and other programs', front to
// back. Bounds are in the window server's coordinates: origin at the top-left of the primary
// display, y growing downwards.

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

#include "Platform/drawing/Image.h"
#include "Platform/geometry/Rect.h"

namespace platform {

struct WindowInfo {
    int number = 0;
    pid_t ownerPid = 0;
    std::string ownerName;
    int layer = 0;  // the window level
    Rect bounds;
    double alpha = 1;
    bool operator==(const WindowInfo&) const = default;
};

// The port: other programs' windows, front to back.
class WindowServer {
public:
    virtual ~WindowServer() = default;
    virtual std::vector<WindowInfo> foreignWindows() const = 0;
    // What the screen shows within a rect of the global display space (the desktop, the other
    // programs' windows and this program's visible windows), at `scale` pixels per point; none
    // where the window server offers no such picture.
    virtual std::optional<drawing::Image> windowListImage(Rect displayRect, double scale) const {
        (void)displayRect;
        (void)scale;
        return std::nullopt;
    }

    static WindowServer* installed();
    static void install(WindowServer* server);
};

struct WindowList {
    // This program's visible windows (newest first), then the other programs' windows.
    static std::vector<WindowInfo> onScreen();
};

}  // namespace platform
