#pragma once

// What a host remembers of the user's input between events: the controls under the pointer, the
// press being tracked, clicks in a row, keyboard focus, the open menu, the tooltip and drop
// targets. One struct, held by the host and reset with it. Internal to the view kit.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "Platform/ui/Controls.h"

namespace platform::ui {

struct HostInteraction {
    // Hover.
    std::map<std::uint64_t, std::shared_ptr<const ControlInfo>> hovered;
    std::optional<Point> pointer;

    // The press being tracked, from down to up.
    struct Tracked {
        std::uint64_t id = 0;  // the control that takes the press (0: none)
        std::shared_ptr<const ControlInfo> info;
        Rect frame;  // its frame in host coordinates
        std::vector<std::uint64_t> taps;  // tap gestures that hear the release
        struct Drag {
            std::uint64_t id;
            std::shared_ptr<const ControlInfo> info;
            Rect frame;   // the gesture's view, in host coordinates
            Point space;  // the origin of its coordinate space, in host coordinates
            bool active = false;
        };
        std::vector<Drag> drags;
        Point start;
        bool cancelled = false;  // a drag took over: the press does nothing on release
        bool openedMenu = false;  // the press opened the control's menu
    };
    std::optional<Tracked> tracked;

    // Clicks in a row.
    double lastClickTime = -1e9;
    Point lastClickPoint;
    std::uint64_t lastClickTarget = 0;
    int clickCount = 0;

    // Keyboard focus.
    std::optional<std::uint64_t> focused;

    // The open menu.
    struct OpenMenu {
        Rect anchor;
        std::vector<MenuItem> items;
        std::optional<std::string> selected;
        std::uint64_t serial = 0;
        // The submenu row whose children show beside it.
        std::optional<std::size_t> openSubmenu;
    };
    std::optional<OpenMenu> menu;
    std::uint64_t menuSerial = 0;

    // The tooltip: shown after the hover delay over a view with help.
    struct Tooltip {
        std::string text;
        Point at;
    };
    std::optional<Tooltip> tooltip;
    std::uint64_t tooltipOwner = 0;
    std::uint64_t tooltipTimer = 0;

    // Drop targets a drag is over.
    std::set<std::uint64_t> dropTargets;
};

}  // namespace platform::ui
