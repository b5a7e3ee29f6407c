#pragma once

// Small records the ring content, the controller and the model share: a pill body's look and
// outline, the arrange bar's reach, a rate-limited folder rim line and the menu-name window's
// holder.

#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "KestramondCore/layout/AltFlip.h"
#include "Platform/appkit/Window.h"
#include "Platform/drawing/Color.h"
#include "Platform/drawing/Path.h"
#include "Platform/geometry/Point.h"

namespace kestramond {

struct PillBodySpec {
    double radius = 0;  // corner radius at factor 1
    std::optional<platform::drawing::Color> fill;
    FlipFrame flip;
    double size = 0;  // side of the square body at factor 1

    // The outline: roundness 0 keeps the body's own corner, 1 makes a circle (clamped; undefined
    // counts as 0); a turning flip squeezes it horizontally, never below 0.02 of its width.
    platform::drawing::Path path(platform::Point center, double factor, double roundness) const;
    // The same outline added to `into`, which should be empty.
    void addPath(platform::drawing::Path& into, platform::Point center, double factor,
                 double roundness) const;
    bool operator==(const PillBodySpec&) const = default;
};

struct ArrangeUndoBar {
    struct Extent {
        double left = 0;
        double right = 0;
        bool operator==(const Extent&) const = default;
    };
    // How far the arrange bar reaches left and right of its anchor.
    static Extent extent(bool contextLane, bool share, int layers);
};

struct FolderRimProbe {
    // Uptime of the last line; none until the first call.
    static inline std::optional<double> lastAt;
    // At most one line per 0.25 s while the folder opens, per 2 s once it is open.
    static void log(double anchorR, double openT, bool tinted, platform::Point centre);
};

class MenuNameWindowController {
public:
    std::shared_ptr<platform::Panel> panel;
    std::string currentName;
    double centerX = 0;
    double topY = 0;
    // The height the window takes at the top of the screen; toasts sit below it.
    static inline std::optional<double> notchOccupiedHeight;

    void hide();
};

}  // namespace kestramond
