#pragma once

// The window server's list of windows, this program's and other programs', front to back.
// Bounds are in the window server's coordinates: origin at the top-left of the primary display,
// y growing downwards.

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Platform/drawing/Color.h"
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
    // The window's title as the server lists it (empty: none listed).
    std::string name = {};
    // False for a window that exists but is not shown now (minimised, on another Space).
    bool onScreen = true;
    // What a picture of the window shows (the simulated desktop paints it in this).
    drawing::Color fill = drawing::Color::rgb(1, 1, 1);
    bool operator==(const WindowInfo&) const = default;
};

// The options of a copy of the list: the system's bits.
inline constexpr std::uint32_t kWindowListOptionOnScreenOnly = 1;
inline constexpr std::uint32_t kWindowListOptionIncludingWindow = 8;
inline constexpr std::uint32_t kWindowListExcludeDesktopElements = 16;

// The bounds dictionary of an entry; a key may be missing.
struct WindowListBounds {
    std::optional<double> x;
    std::optional<double> y;
    std::optional<double> width;
    std::optional<double> height;
    // The rectangle, a missing key reading as 0.
    Rect rect() const { return {x.value_or(0), y.value_or(0), width.value_or(0), height.value_or(0)}; }
    bool operator==(const WindowListBounds&) const = default;
};

// One entry of a copy of the list, as the server gives it: any key may be missing.
struct WindowListEntry {
    std::optional<std::int64_t> number;
    std::optional<std::int64_t> ownerPid;
    std::optional<std::int64_t> layer;
    std::optional<double> alpha;
    std::optional<WindowListBounds> bounds;
    std::optional<std::string> name;
    std::optional<std::string> ownerName;
    std::optional<bool> onScreen;
    bool operator==(const WindowListEntry&) const = default;

    static WindowListEntry from(const WindowInfo& window);
};

// A copy of the list: none when it cannot be read; an entry is none when it is not a dictionary.
using WindowListCopy = std::optional<std::vector<std::optional<WindowListEntry>>>;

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
    // Other programs' windows as a copy of the list with these options gives them (the desktop's
    // windows are those of negative layers). By default made from `foreignWindows`.
    virtual WindowListCopy foreignWindowEntries(std::uint32_t options,
                                                std::uint32_t relativeTo) const;

    static WindowServer* installed();
    static void install(WindowServer* server);

protected:
    // `foreignWindows` kept by the options, as entries.
    std::vector<std::optional<WindowListEntry>> filteredForeignEntries(
        std::uint32_t options, std::uint32_t relativeTo) const;
};

struct WindowList {
    // This program's visible windows (newest first), then the other programs' windows.
    static std::vector<WindowInfo> onScreen();
    // The window server's copy of the list: front to back (higher layers first), this program's
    // windows among the others. Options 1, 8 (only the window `relativeTo`), 16, 17. Any thread.
    static WindowListCopy copy(std::uint32_t options, std::uint32_t relativeTo = 0);
};

// The window level the system gives a level key (19: the cursor's level).
inline constexpr int kCursorWindowLevelKey = 19;
int windowLevelForKey(int key);

}  // namespace platform
