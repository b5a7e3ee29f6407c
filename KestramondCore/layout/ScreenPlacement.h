#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "Platform/geometry/Point.h"
#include "Platform/geometry/Rect.h"

// Helpers for placing things on the screens. Rectangles and points are in global screen
// points; AppKit space has its origin at the primary display's bottom left with y up, Quartz
// display space at its top left with y down.

namespace kestramond {

// Where the arrange ring and its side cards go so they stay clear of a side panel.
struct ClearZone {
    static constexpr double gap = 24;         // between a bar and the screen's edges
    static constexpr double flankGap = 1.33;  // between the ring and a side card, in pill sizes

    struct Flank {
        platform::Rect left;
        platform::Rect right;
        bool operator==(const Flank&) const = default;
    };

    // The centre of the part of the screen left of a wall at x = `wallMinX`.
    static platform::Point freeCentre(const platform::Rect& screen, double wallMinX);
    static Flank flank(platform::Point hub, double ringRadius, double pill, double leftWidth,
                       double rightWidth, const platform::Rect& screen, double rightWallMinX,
                       double margin);
    // How far to shift a bar centred under the hub to keep it on the screen; `leftEnd` and
    // `rightEnd` are the bar's ends relative to the hub.
    static double barShift(double hubX, double leftEnd, double rightEnd, double minX, double maxX,
                           double room);
    static double tipX(double buttonX, double tipHalfWidth, double spanMinX, double spanMaxX);
};

// The small overlay windows that round a screen's bottom corners.
struct ScreenCorners {
    enum class Corner { bottomLeft, bottomRight };

    static constexpr double radius = 16;

    static platform::Rect overlayFrame(Corner corner, const platform::Rect& screen);
};

struct ScreenMove {
    // The rectangle at the same relative place and size on another screen.
    static platform::Rect proportional(const platform::Rect& rect, const platform::Rect& from,
                                       const platform::Rect& to);
    // The first display frame that contains the rectangle's centre.
    static std::optional<int> indexOfDisplayHolding(const platform::Rect& rect,
                                                    const std::vector<platform::Rect>& displays);
};

// Conversion between the two global coordinate spaces. The primary display's height is the one
// process-wide value of the ring's layout: the main thread sets it at launch and whenever the
// screens change; the event tap reads it too.
struct ScreenSpace {
    // The display that contains a Quartz point, or none.
    using DisplayQuery = std::function<std::optional<std::uint32_t>(platform::Point)>;

    static double primaryHeight();
    static void setPrimaryHeight(double height);
    // Back to 0, as at launch; for tests.
    static void resetPrimaryHeight();

    static platform::Point toAppKit(platform::Point p);
    static platform::Point toQuartz(platform::Point p);
    // 0 when no display contains the point.
    static std::uint32_t displayID(platform::Point at, const DisplayQuery& query);
};

}  // namespace kestramond
