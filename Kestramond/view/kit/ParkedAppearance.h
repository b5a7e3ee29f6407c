#pragma once

// Windows built ahead of time and kept hidden between uses are parked while hidden: a window
// without an appearance of its own is pinned to the light or dark appearance it shows then, and
// remembered, so that it shows no flash of the wrong appearance when it comes back; unparking
// takes the pin off again. A window whose appearance someone else set is left alone both ways.
// Main thread only.

namespace platform {
class Window;
}

namespace kestramond {

struct ParkedAppearance {
    static void park(platform::Window& window);
    static void unpark(platform::Window& window);
    // Whether the window is pinned by `park`.
    static bool isParked(const platform::Window& window);
};

}  // namespace kestramond
