#pragma once

// The closed list of window commands a window pill can name ("left-half", "next-display"...):
// each has a stored name, a label and either a fixed place on the screen (`frac`) or a behaviour
// of its own that the window manager applies.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Platform/drawing/Image.h"
#include "Platform/geometry/Rect.h"

namespace kestramond {

// A place on a screen as fractions of its visible frame, y measured upward from the bottom.
struct UnitRect {
    double x = 0;
    double y = 0;
    double w = 0;
    double h = 0;

    // The rectangle on a visible frame (bottom-left origin), unrounded.
    platform::Rect on(const platform::Rect& visible) const {
        return {visible.minX() + x * visible.width(), visible.minY() + y * visible.height(),
                w * visible.width(), h * visible.height()};
    }
    bool operator==(const UnitRect&) const = default;
};

enum class WindowCommand {
    leftHalf,
    rightHalf,
    centerHalf,
    topHalf,
    bottomHalf,
    topLeft,
    topRight,
    bottomLeft,
    bottomRight,
    maximize,
    almostMaximize,
    maximizeHeight,
    makeSmaller,
    makeLarger,
    center,
    restore,
    nextDisplay,
    prevDisplay,
    firstThird,
    centerThird,
    lastThird,
    firstTwoThirds,
    centerTwoThirds,
    lastTwoThirds,
    firstFourth,
    secondFourth,
    thirdFourth,
    lastFourth,
    firstThreeFourths,
    centerThreeFourths,
    lastThreeFourths,
    topLeftSixth,
    topCenterSixth,
    topRightSixth,
    bottomLeftSixth,
    bottomCenterSixth,
    bottomRightSixth,
    moveLeft,
    moveRight,
    moveUp,
    moveDown,
};

struct WindowCommands {
    static constexpr std::size_t kCount = 41;
    static const std::array<WindowCommand, kCount>& allCases();
    // The stored name ("left-half").
    static const std::string& rawValue(WindowCommand command);
    // Exact match of a stored name: no case folding, no trimming.
    static std::optional<WindowCommand> fromRawValue(std::string_view name);
    static const std::string& label(WindowCommand command);
    // The fixed place; absent for the eleven commands with a behaviour of their own.
    static std::optional<UnitRect> frac(WindowCommand command);
    // The command's glyph as shipped: "WindowGlyphs/<stored name>.png" of the application's
    // resources, as a template image; none without one. Each command's lookup is kept, a miss
    // too, so the resources are searched once per command. Main thread.
    static std::optional<platform::drawing::Image> assetImage(WindowCommand command);

    // The commands in eight titled groups, as pickers list them; each command in exactly one.
    struct Group {
        const char* title;
        std::vector<WindowCommand> commands;
    };
    static const std::vector<Group>& groups();
};

}  // namespace kestramond
