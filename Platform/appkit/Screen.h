#pragma once

// The displays, in global coordinates with the origin at the bottom-left of the primary display.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/geometry/Rect.h"

namespace platform {

struct Screen {
    Rect frame;
    Rect visibleFrame;  // the frame less the menu bar (and the Dock)
    double backingScaleFactor = 1;
    // The display's number; 0 where the backend has none.
    std::uint32_t displayID = 0;
    // The highest refresh rate the display runs at.
    int maximumFramesPerSecond = 120;
    // The top safe-area inset: the height of a camera housing cut into the top edge; 0 for
    // a display without one.
    double safeAreaTop = 0;
    bool operator==(const Screen&) const = default;

    static std::vector<Screen> screens();
    // The same into `out`, reusing its storage.
    static void screens(std::vector<Screen>& out);
    // The screen of the key window, else the first screen; none without a screen.
    static std::optional<Screen> main();
    // The screen whose frame origin is zero.
    static std::optional<Screen> primary();
    // The screen that holds the pointer, else the main screen.
    static std::optional<Screen> underCursor();
    // The number of the display that contains a point in global display coordinates (origin at
    // the top left of the primary display, y down); none when no display does.
    static std::optional<std::uint32_t> displayContaining(Point displayPoint);
    // The name the system shows for the display ("Built-in Retina Display"); empty when unknown.
    static std::string localizedName(std::uint32_t displayID);
};

// The port the backend implements.
class ScreenSource {
public:
    virtual ~ScreenSource() = default;
    virtual std::vector<Screen> screens() const = 0;
    // The screens into `out`; a backend that can fills it without allocating once it has room.
    virtual void screens(std::vector<Screen>& out) const { out = screens(); }
    virtual Point pointerLocation() const = 0;
    virtual std::string localizedName(std::uint32_t displayID) const {
        (void)displayID;
        return {};
    }

    static ScreenSource* installed();
    static void install(ScreenSource* source);
};

// Posted on the default notification center when displays are added, removed or rearranged.
inline constexpr const char* kApplicationDidChangeScreenParametersNotification =
    "NSApplicationDidChangeScreenParametersNotification";

}  // namespace platform
