#pragma once

// The window server's control of the arrow: the active displays, and hiding and showing the
// cursor per display (it counts hides per process, so every hide needs exactly one show), and
// the private connection property that lets a background process hide and set the cursor. Any
// call can be missing or fail on a given system. Main thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/geometry/Point.h"
#include "Platform/geometry/Rect.h"

namespace platform {

class CursorControl {
public:
    virtual ~CursorControl() = default;
    // None when no backend is installed: nothing is hidden or shown then.
    static CursorControl* installed();
    static void install(CursorControl* control);

    // The active displays; none when the list cannot be read (or is empty).
    virtual std::optional<std::vector<std::uint32_t>> activeDisplays() const = 0;
    virtual std::uint32_t mainDisplay() const = 0;
    virtual void hideCursor(std::uint32_t display) = 0;
    virtual void showCursor(std::uint32_t display) = 0;

    struct PropertyResult {
        std::int32_t connection = 0;
        std::int32_t status = 0;
    };
    // Sets "SetsCursorInBackground" on the main connection; none when the calls are missing.
    virtual std::optional<PropertyResult> setsCursorInBackground() = 0;

    // A number that changes whenever the system cursor changes; none without the private call.
    virtual std::optional<std::int32_t> cursorSeed() const { return std::nullopt; }
    // The cursor image shown now, in pixels (its rect and hot spot); none when the private calls
    // are missing or fail.
    struct CursorData {
        Rect imageRect;
        Point hotSpot;
    };
    virtual std::optional<CursorData> cursorData() const { return std::nullopt; }
    // Makes one of the system's named cursors this process's current cursor: "arrow", "iBeam",
    // "iBeamVertical", "crosshair", "pointingHand", "openHand", "closedHand", "resizeLeft",
    // "resizeRight", "resizeLeftRight", "resizeUp", "resizeDown", "resizeUpDown",
    // "operationNotAllowed", "dragCopy", "dragLink", "contextualMenu", "disappearingItem",
    // "columnResize", "rowResize", and the window-frame cursors "frameResizeLeft", "...Right",
    // "...Top", "...Bottom", "...TopLeft", "...TopRight", "...BottomLeft", "...BottomRight".
    virtual void setCurrent(const std::string& name) { (void)name; }
};

}  // namespace platform
