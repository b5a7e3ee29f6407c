#pragma once

#include <cstdint>

namespace kestramond {

// How the Dock reports a trackpad swipe between desktops in the session event stream, and
// whether the beginning of one closes the open ring.
struct SpaceSwipe {
    static constexpr std::uint32_t dockControlEvent = 30;  // raw event type
    static constexpr std::uint32_t hidTypeField = 110;     // field holding the HID event type
    static constexpr std::int64_t dockSwipeHID = 23;
    static constexpr std::uint32_t phaseField = 132;  // field holding the gesture phase
    static constexpr std::int64_t phaseBegan = 1;
    static constexpr bool closeAnimated = false;  // the ring is cut, not animated closed

    static constexpr bool began(std::uint32_t eventType, std::int64_t hidType, std::int64_t phase) {
        return eventType == dockControlEvent && hidType == dockSwipeHID && phase == phaseBegan;
    }
    static constexpr bool closesRing(bool swipeBegan, bool pillDragActive) {
        return swipeBegan && !pillDragActive;
    }
};

}  // namespace kestramond
