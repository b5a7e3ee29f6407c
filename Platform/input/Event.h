#pragma once

// An input event as the system describes it: its type (the system's numbers), where it happened,
// its modifier flags, its key code and time. The event tap, the event monitors and the
// application's current event all carry this value.

#include <cstdint>

#include "Platform/geometry/Point.h"

namespace platform {

enum class EventType : int {
    null = 0,
    leftMouseDown = 1,
    leftMouseUp = 2,
    rightMouseDown = 3,
    rightMouseUp = 4,
    mouseMoved = 5,
    leftMouseDragged = 6,
    rightMouseDragged = 7,
    keyDown = 10,
    keyUp = 11,
    flagsChanged = 12,
    scrollWheel = 22,
    otherMouseDown = 25,
    otherMouseUp = 26,
    otherMouseDragged = 27,
};

// Event masks for monitors and taps: one bit per event type.
using EventMask = std::uint64_t;
constexpr EventMask eventMaskFor(EventType type) { return EventMask{1} << static_cast<int>(type); }

struct Event {
    EventType type = EventType::null;
    // Global display coordinates, origin at the top left of the primary display.
    Point location;
    std::uint64_t flags = 0;
    std::uint16_t keyCode = 0;
    double timestamp = 0;  // seconds of uptime
    bool operator==(const Event&) const = default;
};

}  // namespace platform
