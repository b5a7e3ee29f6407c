#pragma once

// The screens on X, in the shared layout of `freedesktop/ScreenLayout.h`: RandR's monitors (the
// primary first), a monitor's refresh rate from its output's mode, the visible frame the monitor
// less what `_NET_WORKAREA` leaves out, where a window manager sets it.

#include <cstdint>
#include <optional>
#include <vector>

#include "Platform/freedesktop/ScreenLayout.h"
#include "Platform/geometry/Rect.h"

namespace platform::x11 {

class Connection;

using freedesktop::Layout;
using freedesktop::Monitor;
using freedesktop::ScreenLayout;
using freedesktop::screensOf;

// What the server says now: its monitors (the root window as one where RandR lists none) and the
// work area of the current desktop.
std::vector<Monitor> readMonitors(Connection& connection);
std::optional<Rect> readWorkArea(Connection& connection);

}  // namespace platform::x11
