#pragma once

// Pictures of single windows, taken by the window server: the windows a list option picks (8:
// the one window) within a rectangle of the server's coordinates. The call may be missing on a
// system. Any thread.

#include <cstdint>
#include <optional>

#include "Platform/drawing/Image.h"
#include "Platform/geometry/Rect.h"

namespace platform {

// Image options: the system's bits.
inline constexpr std::uint32_t kWindowImageBoundsIgnoreFraming = 1;
inline constexpr std::uint32_t kWindowImageNominalResolution = 16;

class WindowImages {
public:
    virtual ~WindowImages() = default;
    static WindowImages& shared();
    // Not owned; null goes back to a system without the call.
    static void install(WindowImages* images);

    // Whether the window-image call is there (looked up by name).
    virtual bool hasWindowImage() = 0;
    // The window `id` alone within `rect`: at one pixel per point with the nominal resolution
    // option, else at its screen's scale. None when the call is missing or fails.
    virtual std::optional<drawing::Image> windowImage(std::uint32_t id, std::uint32_t options,
                                                      const Rect& rect) = 0;
    // Whether the call that pictures a part of one display is there (looked up by name).
    virtual bool hasDisplayImage() { return false; }
    // What display `display` shows within `rect` (the display's own coordinates, points) at one
    // pixel per point; none when the call is missing or fails.
    virtual std::optional<drawing::Image> displayImage(std::uint32_t display, const Rect& rect) {
        (void)display;
        (void)rect;
        return std::nullopt;
    }
};

}  // namespace platform
